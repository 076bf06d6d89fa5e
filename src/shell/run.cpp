#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "platform/thread.hpp"
#include "shell.hpp"

namespace ovix::shell {
namespace {

constexpr std::size_t kContextStackSize = std::size_t{8} * 1024 * 1024;

[[noreturn]] void startup_failure(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  std::exit(101);
}

// Builds the context on a thread with an 8 MiB stack and waits for it.
config::AppContext build_context_on_startup_thread(EmbeddedAssetTable assets) {
  std::optional<config::AppContext> context;
  std::string error;
  auto thread = platform::Thread::start(kContextStackSize, "gen-app-context", [&] {
    try {
      context.emplace(config::build_app_context(std::move(assets)));
    } catch (const std::exception& failure) {
      error = failure.what();
    } catch (...) {
      error = "unknown failure";
    }
  });
  if (!thread) startup_failure(fmt::format("unable to create thread with 8MiB stack: {}", thread.error()));
  thread->join();
  if (!context) startup_failure(fmt::format("the generated application context failed during creation: {}", error));
  return std::move(*context);
}

}  // namespace

void run() {
  // The embedded page first, then the context; the shell touches no display before open().
  EmbeddedAssetTable assets = build_embedded_asset_table();
  std::unique_ptr<WindowShell> shell = make_window_shell();
  AppState state(*shell);  // the ConfirmStore and the command table's workers
  const config::AppContext context = build_context_on_startup_thread(std::move(assets));
  if (auto opened = shell->open(context, state); !opened) {
    startup_failure(fmt::format("error while running application: {}", opened.error()));
  }
  shell->run_event_loop();
}

}  // namespace ovix::shell
