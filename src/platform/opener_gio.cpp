#include <gio/gio.h>

#include "platform/opener.hpp"

namespace ovix::platform {

Result<void> open_uri(const std::string& uri) {
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) {
    std::string message = error != nullptr ? error->message : "unknown error";
    g_clear_error(&error);
    return fail(std::move(message));
  }
  return {};
}

}  // namespace ovix::platform
