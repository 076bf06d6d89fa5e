#pragma once
// The command table: the page's one door into the application.
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/confirm.hpp"
#include "host.hpp"
#include "json_args.hpp"
#include "workers.hpp"

namespace ovix {

// How a command answers its call: the JSON text of its value, or its error text (the page
// sees a rejected call). May be called from any thread; the shell hands it to its UI thread.
using Reply = std::function<void(Result<std::string>)>;

enum class RunsOn { serial, task };

struct CommandInfo {
  std::string_view name;
  RunsOn runs_on;
};

// The 13 commands, in table order.
std::span<const CommandInfo> command_table();

// Shared state of the command table, alive for the whole run.
class AppState {
 public:
  explicit AppState(DesktopHost& host) : host(host) {}
  AppState(const AppState&) = delete;
  AppState& operator=(const AppState&) = delete;

  std::shared_ptr<engine::ConfirmStore> confirm_store = std::make_shared<engine::ConfirmStore>();
  DesktopHost& host;
  TaskRunner tasks;  // destroyed after the serial worker: a queued job never outlives its runner
  SerialWorker serial;
};

// Dispatches one call. Answers false, without calling `reply`, when no command bears `name`
// (the caller then rejects the call with command_not_found). Otherwise the call is handled:
// `reply` is called exactly once, later, from the serial worker or from the task's thread.
bool invoke_handler(AppState& state, std::string_view name, Json args, const Reply& reply);

}  // namespace ovix
