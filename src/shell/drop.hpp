#pragma once
// Files dragged onto the window, delivered to the page as "ovix://drag-enter", "ovix://drag-over",
// "ovix://drag-drop" and "ovix://drag-leave" events. Positions are in the view's logical pixels.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json_args.hpp"

namespace ovix::shell {

struct ShellEvent {
  std::string name;
  Json payload;
};

// The local paths of a text/uri-list; addresses that name no local file, and paths that are not
// UTF-8 (the page could not hand them back), are left out.
std::vector<std::string> paths_from_uri_list(std::string_view uri_list);

// One drag over the view, from its first motion to its drop or its leave.
class DragSession {
 public:
  struct Step {
    bool need_paths = false;  // the backend should fetch the dragged paths and call paths_arrived
    std::optional<ShellEvent> event;
  };

  Step motion(double x, double y);
  Step drop(double x, double y);
  // The dragged paths, fetched after a motion (then the page sees drag-enter) or a drop.
  std::optional<ShellEvent> paths_arrived(std::vector<std::string> paths);
  // The drag left the view without a drop (the backend settles this after a possible drop).
  std::optional<ShellEvent> left();
  bool active() const { return phase_ != Phase::idle; }

 private:
  enum class Phase { idle, waiting_for_paths, over, dropping };
  Json position() const { return Json{{"x", x_}, {"y", y_}}; }

  Phase phase_ = Phase::idle;
  double x_ = 0, y_ = 0;
};

}  // namespace ovix::shell
