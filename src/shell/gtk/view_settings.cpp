#include "view_settings.hpp"

#include <filesystem>

namespace ovix::shell::gtk {

bool has_gpu_render_node() {
  std::error_code error;
  for (std::filesystem::directory_iterator it("/dev/dri", error), end; !error && it != end; it.increment(error)) {
    if (it->path().filename().string().starts_with("renderD")) return true;
  }
  return false;
}

void apply_view_settings(WebKitSettings* settings, bool console_to_stdout) {
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  // Without a GPU, WebKit's accelerated compositing runs on Mesa's software rasteriser in both
  // processes: it keeps some hundred MiB more in the web process, makes every frame cost both
  // processes' main threads (a page call waits behind them) and has crashed inside Mesa under
  // load. The web process's own CPU painting serves this page better there.
  if (!has_gpu_render_node()) {
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
  webkit_settings_set_allow_file_access_from_file_urls(settings, FALSE);
  webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);
  // A secret the page copied leaves the clipboard when the page stops showing it, which may be on
  // a timer, away from any click of the user's; the page reads the clipboard first, so that what
  // the user copied since stays. (On a click the page could read and write it before.)
  webkit_settings_set_javascript_can_access_clipboard(settings, TRUE);
  if (console_to_stdout) webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);
}

}  // namespace ovix::shell::gtk
