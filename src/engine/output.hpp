#pragma once
// What the engine's standard output becomes when it exits with 0.
#include <optional>
#include <string>
#include <string_view>

#include "engine/request.hpp"
#include "json_args.hpp"

namespace ovix::engine {

// True for text that names a path: it holds "OvixVault", begins with "/", or begins with a drive
// letter, a colon and a separator.
bool looks_like_path(std::string_view text);

// One JSON value: the output itself when it is JSON, else {"path"}, {"path", "raw"} or {"raw"};
// blank output gives {}.
Json parse_engine_stdout(std::string_view out);

// The output kept as text: {"raw": the trimmed text}, never parsed; blank output gives {}.
Json wrap_engine_text(std::string_view out);

// For "pipeline.run": adds "reads", one item per processed image, from the per-image structure
// files under the vault folder. `vault_root` is the folder the engine was given on its command
// line (unset: the default vault folder).
Json enrich_pipeline_run(const Json& data, const OvixRequest& request, const std::optional<std::string>& vault_root);

// True for exactly 64 hexadecimal digits.
bool is_sha256_hex(std::string_view text);

}  // namespace ovix::engine
