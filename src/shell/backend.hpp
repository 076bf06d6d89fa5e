#pragma once
// What the platform-neutral shell needs of a window backend (GTK on Linux). Everything here
// runs on the UI thread unless it says otherwise.
#include <functional>
#include <string>

#include "result.hpp"

namespace ovix::shell {

enum class MessageKind { info, warning, error };
enum class MessageButtons { ok, ok_cancel, yes_no };
// How a message box was closed: by one of its buttons, or by the window manager.
enum class MessageResponse { ok, cancel, yes, no, closed };

struct MessageBox {
  std::string title;
  std::string message;
  MessageKind kind = MessageKind::info;
  MessageButtons buttons = MessageButtons::ok;
};

class Backend {
 public:
  virtual ~Backend() = default;

  // Runs `job` on the UI thread; may be called from any thread. Jobs that arrive after the
  // event loop has ended are dropped.
  virtual void post_to_ui(std::function<void()> job) = 0;
  // Evaluates a script in the page with the web view's own evaluation (no eval()).
  virtual void evaluate_script(const std::string& script) = 0;
  // Shows a native message box over the window; `done` runs once it closes.
  virtual void show_message_box(const MessageBox& box, std::function<void(MessageResponse)> done) = 0;
  // Hands an address to the system's handler for its scheme.
  virtual Result<void> open_uri(const std::string& uri) = 0;
};

}  // namespace ovix::shell
