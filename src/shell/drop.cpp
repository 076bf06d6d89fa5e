#include "drop.hpp"

#include <glib.h>

#include <memory>

#include "platform/glib_handle.hpp"
#include "text.hpp"

namespace ovix::shell {

std::vector<std::string> paths_from_uri_list(std::string_view uri_list) {
  std::vector<std::string> paths;
  const std::string text(uri_list);
  const platform::GStrvPtr uris(g_uri_list_extract_uris(text.c_str()));
  for (gchar** uri = uris.get(); uri != nullptr && *uri != nullptr; ++uri) {
    gchar* raw_host = nullptr;
    const platform::GCharPtr path(g_filename_from_uri(*uri, &raw_host, nullptr));
    const platform::GCharPtr host(raw_host);
    const bool local_host = !host || std::string_view(host.get()) == "localhost";
    if (!path || !local_host || !is_valid_utf8(path.get())) continue;
    paths.emplace_back(path.get());
  }
  return paths;
}

DragSession::Step DragSession::motion(double x, double y) {
  x_ = x;
  y_ = y;
  switch (phase_) {
    case Phase::idle: phase_ = Phase::waiting_for_paths; return {true, std::nullopt};
    case Phase::over: return {false, ShellEvent{"ovix://drag-over", Json{{"position", position()}}}};
    case Phase::waiting_for_paths:
    case Phase::dropping: return {};
  }
  return {};
}

DragSession::Step DragSession::drop(double x, double y) {
  x_ = x;
  y_ = y;
  phase_ = Phase::dropping;
  return {true, std::nullopt};
}

std::optional<ShellEvent> DragSession::paths_arrived(std::vector<std::string> paths) {
  if (phase_ == Phase::waiting_for_paths) {
    phase_ = Phase::over;
    return ShellEvent{"ovix://drag-enter", Json{{"paths", std::move(paths)}, {"position", position()}}};
  }
  if (phase_ == Phase::dropping) {
    phase_ = Phase::idle;
    return ShellEvent{"ovix://drag-drop", Json{{"paths", std::move(paths)}, {"position", position()}}};
  }
  return std::nullopt;
}

std::optional<ShellEvent> DragSession::left() {
  if (phase_ == Phase::dropping) return std::nullopt;
  const bool entered = phase_ == Phase::over;
  phase_ = Phase::idle;
  if (!entered) return std::nullopt;
  return ShellEvent{"ovix://drag-leave", Json()};
}

}  // namespace ovix::shell
