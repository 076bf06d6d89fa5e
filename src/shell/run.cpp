#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "shell.hpp"

namespace ovix::shell {
namespace {

constexpr std::size_t kContextStackSize = 8 * 1024 * 1024;

[[noreturn]] void startup_failure(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  std::exit(101);
}

struct ContextJob {
  EmbeddedAssetTable assets;
  std::optional<config::AppContext> context;
  std::string error;
};

void* app_context_thread_main(void* raw) {
  auto& job = *static_cast<ContextJob*>(raw);
  pthread_setname_np(pthread_self(), "gen-app-context");
  try {
    job.context.emplace(config::build_app_context(std::move(job.assets)));
  } catch (const std::exception& error) {
    job.error = error.what();
  } catch (...) {
    job.error = "unknown failure";
  }
  return nullptr;
}

// Builds the context on a thread with an 8 MiB stack and waits for it.
config::AppContext build_context_on_startup_thread(EmbeddedAssetTable assets) {
  ContextJob job{std::move(assets), std::nullopt, {}};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kContextStackSize);
  pthread_t thread;
  const int created = pthread_create(&thread, &attr, app_context_thread_main, &job);
  pthread_attr_destroy(&attr);
  if (created != 0) {
    startup_failure(fmt::format("unable to create thread with 8MiB stack: {}", std::strerror(created)));
  }
  pthread_join(thread, nullptr);
  if (!job.context)
    startup_failure(fmt::format("the generated application context failed during creation: {}", job.error));
  return std::move(*job.context);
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
