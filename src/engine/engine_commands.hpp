#pragma once
// The allow-list of engine commands: one row per command that may run, holding everything the
// bridge does differently for it. The engine run reads the row; it names no command itself.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/request.hpp"
#include "engine/router.hpp"

namespace ovix::engine {

namespace route {
class RouteState;
}

// What the engine's standard output becomes when it exits with 0.
enum class EngineOutput {
  json,  // JSON when it is JSON, else the text wrapped as a path or raw text (parse_engine_stdout)
  text,  // always the text itself, wrapped as raw text (wrap_engine_text): never read as JSON
};

struct EngineCommand {
  std::string_view name;  // as the page sends it
  // Reads the request's arguments by name and writes the engine's argument list, or refuses.
  std::optional<RouteError> (*map)(route::RouteState&);
  // Whether this request of the command needs a one-time confirmation token.
  bool (*gated)(const Json& args);
  // What runs after a successful run, on the engine's answer; nullptr: nothing. `vault_root` is
  // the folder the engine was given on its command line (unset: the default vault folder).
  Json (*after_run)(const Json& data, const OvixRequest& request, const std::optional<std::string>& vault_root);
  EngineOutput output = EngineOutput::json;
};

// The rows, in the order a request is matched against them.
std::span<const EngineCommand> engine_commands();

// The row of the command with exactly this name; nullptr when it is not on the list.
const EngineCommand* find_engine_command(std::string_view name);

}  // namespace ovix::engine
