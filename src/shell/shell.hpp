#pragma once
// The window shell: one platform backend (src/shell/gtk/ on Linux) behind a small interface,
// and the start routine that builds everything in order and runs the event loop.
#include <memory>

#include "commands.hpp"
#include "config/app_config.hpp"
#include "host.hpp"
#include "result.hpp"

namespace ovix::shell {

class WindowShell : public DesktopHost {
 public:
  // Opens the display and the configured window with the page; fails when no display can be
  // opened or the window cannot be built. `context` and `state` outlive the shell's event loop.
  virtual Result<void> open(const config::AppContext& context, AppState& state) = 0;
  // Runs the event loop until the window is closed.
  virtual void run_event_loop() = 0;
};

// The backend of this platform. Touches no display until open().
std::unique_ptr<WindowShell> make_window_shell();

// The application: asset table, context (on its own start-up thread), window, event loop.
// A start-up failure ends the process with exit code 101 and a message on standard error.
void run();

}  // namespace ovix::shell
