#pragma once
// Turns one engine request of the page into the engine's argument list, or refuses it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ipc/request.hpp"

namespace ovix {

enum class RouteErrorKind { unknown_command, path_traversal, validation };

// The response code of a refusal comes from its kind, never from the words of its message.
struct RouteError {
  RouteErrorKind kind;
  std::string message;
};

struct RoutedRequest {
  std::vector<std::string> argv;              // engine arguments, without program or launcher prefix
  std::vector<std::string> redaction_extras;  // values hidden when the argument list is reported
  std::optional<std::string> passphrase;      // for the engine's standard input
  std::optional<std::string> secret_value;    // for the engine's standard input
};

std::expected<RoutedRequest, RouteError> route_engine_request(const OvixRequest& request);

// Whether the request needs a one-time confirmation token.
bool requires_confirmation(std::string_view cmd, const Json& args);

// "UNKNOWN_CMD", "PATH_TRAVERSAL" or "VALIDATION".
const char* route_error_code(RouteErrorKind kind);

}  // namespace ovix
