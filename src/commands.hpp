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
#include "services/status_reads.hpp"
#include "workers.hpp"

namespace ovix {

// How a command answers its call: the JSON text of its value, or its error text (the page
// sees a rejected call). May be called from any thread; the shell hands it to its UI thread.
using Reply = std::function<void(Result<std::string>)>;

// Where a command's body runs:
//   here   on the thread that delivers the call, answered before invoke_handler returns: a body
//          that is quick and needs no order with other calls;
//   serial on the serial worker, in arrival order with the other serial commands; a quick one
//          (`quick` below) runs on the delivering thread instead when the worker is idle, in its
//          place in that order, so that a call made after the last one was answered costs no
//          hand-off between threads;
//   task   on a thread of its own: bodies that wait (the engine, dialogs, recognition) or scan
//          files (status reads), so that they never hold the serial commands up.
enum class RunsOn { here, serial, task };

struct CommandInfo {
  std::string_view name;
  RunsOn runs_on;
  bool quick = false;  // serial commands only: may run on the delivering thread when the worker is idle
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
  services::StatusReads status_reads;
  TaskRunner tasks;  // waits for the running tasks when the state ends
  SerialWorker serial;
};

// Dispatches one call. Answers false, without calling `reply`, when no command bears `name`
// (the caller then rejects the call with command_not_found). Otherwise the call is handled:
// `reply` is called exactly once, either before invoke_handler returns, on the calling thread,
// or later from the serial worker or from the task's thread.
bool invoke_handler(AppState& state, std::string_view name, Json args, const Reply& reply);

}  // namespace ovix
