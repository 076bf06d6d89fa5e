#pragma once
// Turns one engine request of the page into the engine's argument list, or refuses it.
// Pure: reads only the request. Fails closed: a command off the allow-list is refused before
// anything else is read, and every allowed command has its own mapping that reads its arguments
// by name; an argument no mapping reads never reaches the engine. The passphrase and a secret
// value never enter the argument list; they travel beside it for the engine's standard input.
// What the engine program may expect of the command line: engine/engine_contract.hpp.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/request.hpp"
#include "engine/response.hpp"

namespace ovix::engine {

struct EngineCommand;

// The response code of a refusal is set with it, never read from the words of its message:
// unknown_command, path_traversal or validation.
struct RouteError {
  EngineErrorCode code;
  std::string message;
};

struct RoutedRequest {
  const EngineCommand* command = nullptr;     // the allow-list row of the request's command
  std::vector<std::string> argv;              // engine arguments, without program or launcher prefix
  std::vector<std::string> redaction_extras;  // values hidden when the argument list is reported
  std::optional<std::string> passphrase;      // for the engine's standard input
  std::optional<std::string> secret_value;    // for the engine's standard input
  // The places in `argv` of the values that name files the engine is to take in as they are
  // (the files handed to the intake). The engine run starts the engine only when each is a
  // regular file, and gives it each by its canonical path, the path it checked.
  std::vector<std::size_t> input_file_args;
};

std::expected<RoutedRequest, RouteError> route_engine_request(const OvixRequest& request);

// The router's last checks of a finished argument list (no NUL, no secret in it), for a list
// that the engine run has changed since.
std::optional<RouteError> check_engine_arguments(const RoutedRequest& routed);

// Whether the request needs a one-time confirmation token (false for a command off the list).
bool requires_confirmation(std::string_view cmd, const Json& args);

// The names of the 45 engine commands that may run, in the order of their rows
// (engine/engine_commands.hpp), which are those of engine/engine_commands.json.
std::span<const std::string_view> engine_command_allow_list();

// The situation flags of the citizenship checklist: argument key and engine option, in the order
// the options are written.
struct ChecklistFlag {
  std::string_view key;
  std::string_view option;
};
std::span<const ChecklistFlag> checklist_flag_table();

}  // namespace ovix::engine
