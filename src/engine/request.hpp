#pragma once
// The engine request of the page.
#include <optional>
#include <string>

#include "json_args.hpp"

namespace ovix::engine {

struct OvixRequest {
  std::string cmd;
  std::optional<std::string> project_id;
  Json args = Json::object();  // always an object
  std::optional<std::string> vault_root;
};

// Reads `req` in either of its JSON forms (object or array); the error is the reader's text,
// which the dispatcher wraps into its "invalid args" message.
Result<OvixRequest> read_ovix_request(const Json& value);

}  // namespace ovix::engine
