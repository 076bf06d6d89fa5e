#pragma once
// The one answer envelope of an engine request.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json_args.hpp"
#include "reply_limit.hpp"

namespace ovix::engine {

// Why an engine request failed; the page reads the code's text.
enum class EngineErrorCode {
  unknown_command,   // "UNKNOWN_CMD": not on the allow-list
  path_traversal,    // "PATH_TRAVERSAL": a path argument with a parent-folder step
  validation,        // "VALIDATION": any other refused argument
  confirm_required,  // "CONFIRM_REQUIRED": a gated command without a valid token
  binary_resolve,    // "BINARY_RESOLVE": no engine found
  spawn,             // "SPAWN": the engine could not be started
  wait,              // "WAIT": waiting for it failed
  ovix_exit,         // "OVIX_EXIT": it ended with a failure
  task_join,         // "TASK_JOIN": the run itself failed
};

// The code's text, as the answer carries it.
std::string_view engine_error_text(EngineErrorCode code);

struct EngineResponseError {
  EngineErrorCode code;
  std::string message;
  std::optional<std::string> stderr_text;
};

struct EngineResponseMeta {
  std::vector<std::string> argv;
  std::int32_t exit_code = -1;
  std::uint64_t duration_ms = 0;
};

struct EngineResponse {
  bool ok = false;
  std::optional<Json> data;
  std::optional<EngineResponseError> error;
  EngineResponseMeta meta;
};

EngineResponse engine_error(EngineErrorCode code, std::string message, EngineResponseMeta meta);
EngineResponse engine_error_with_stderr(EngineErrorCode code, std::string message,
                                        std::optional<std::string> stderr_text, EngineResponseMeta meta);
EngineResponse engine_success(Json data, EngineResponseMeta meta);

// Compact JSON text, members in declared order, absent members left out. A response whose text
// would take more than `limit` bytes is not written: the error is the page's line for a reply
// too large (reply_limit.hpp).
Result<std::string> write_engine_response(const EngineResponse& response, std::size_t limit = kMaxAnswerBytes);

}  // namespace ovix::engine
