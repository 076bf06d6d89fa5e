#include "ipc/router.hpp"

namespace ovix {

std::expected<RoutedRequest, RouteError> route_engine_request(const OvixRequest&) {
  return std::unexpected(RouteError{RouteErrorKind::validation, "engine request router is not built yet"});
}

bool requires_confirmation(std::string_view, const Json&) { return true; }

const char* route_error_code(RouteErrorKind kind) {
  switch (kind) {
    case RouteErrorKind::unknown_command:
      return "UNKNOWN_CMD";
    case RouteErrorKind::path_traversal:
      return "PATH_TRAVERSAL";
    case RouteErrorKind::validation:
      break;
  }
  return "VALIDATION";
}

}  // namespace ovix
