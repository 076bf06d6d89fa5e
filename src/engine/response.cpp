#include "engine/response.hpp"

#include "reply_limit.hpp"

namespace ovix::engine {
namespace {

std::string json_text(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Each member of the envelope as its key's text and its value, in the written order; the value is
// counted before anything is written.
constexpr std::string_view kOk = R"({"ok":)", kData = R"(,"data":)", kError = R"(,"error":)", kMeta = R"(,"meta":)";
constexpr std::string_view kCode = R"({"code":)", kMessage = R"(,"message":)", kStderr = R"(,"stderr":)";
constexpr std::string_view kArgv = R"({"argv":)", kExitCode = R"(,"exitCode":)", kDuration = R"(,"durationMs":)";

std::uint64_t error_bytes(const EngineResponseError& error) {
  std::uint64_t bytes = kCode.size() + json_string_bytes(engine_error_text(error.code)) + kMessage.size() +
                        json_string_bytes(error.message) + 1;
  if (error.stderr_text) bytes += kStderr.size() + json_string_bytes(*error.stderr_text);
  return bytes;
}

std::string write_engine_response_error(const EngineResponseError& error) {
  std::string out = std::string(kCode) + json_text(std::string(engine_error_text(error.code))) + std::string(kMessage) +
                    json_text(error.message);
  if (error.stderr_text) out += std::string(kStderr) + json_text(*error.stderr_text);
  return out + "}";
}

std::string write_engine_response_meta(const EngineResponseMeta& meta) {
  return std::string(kArgv) + json_text(meta.argv) + std::string(kExitCode) + std::to_string(meta.exit_code) +
         std::string(kDuration) + std::to_string(meta.duration_ms) + "}";
}

}  // namespace

std::string_view engine_error_text(EngineErrorCode code) {
  switch (code) {
    case EngineErrorCode::unknown_command: return "UNKNOWN_CMD";
    case EngineErrorCode::path_traversal: return "PATH_TRAVERSAL";
    case EngineErrorCode::validation: return "VALIDATION";
    case EngineErrorCode::confirm_required: return "CONFIRM_REQUIRED";
    case EngineErrorCode::binary_resolve: return "BINARY_RESOLVE";
    case EngineErrorCode::spawn: return "SPAWN";
    case EngineErrorCode::wait: return "WAIT";
    case EngineErrorCode::ovix_exit: return "OVIX_EXIT";
    case EngineErrorCode::task_join: return "TASK_JOIN";
  }
  return "TASK_JOIN";  // not reached: every code is named above
}

EngineResponse engine_error(EngineErrorCode code, std::string message, EngineResponseMeta meta) {
  return engine_error_with_stderr(code, std::move(message), std::nullopt, std::move(meta));
}

EngineResponse engine_error_with_stderr(EngineErrorCode code, std::string message,
                                        std::optional<std::string> stderr_text, EngineResponseMeta meta) {
  EngineResponse response;
  response.error = EngineResponseError{code, std::move(message), std::move(stderr_text)};
  response.meta = std::move(meta);
  return response;
}

EngineResponse engine_success(Json data, EngineResponseMeta meta) {
  EngineResponse response;
  response.ok = true;
  response.data = std::move(data);
  response.meta = std::move(meta);
  return response;
}

Result<std::string> write_engine_response(const EngineResponse& response, std::size_t limit) {
  const std::string meta = write_engine_response_meta(response.meta);
  std::uint64_t bytes = kOk.size() + (response.ok ? 4 : 5) + kMeta.size() + meta.size() + 1;
  if (response.data) bytes += kData.size() + json_text_bytes(*response.data);
  if (response.error) bytes += kError.size() + error_bytes(*response.error);
  if (bytes > limit) return fail(reply_too_large_text(reply_bytes_for_answer(bytes)));

  std::string out;
  out.reserve(bytes);
  out += kOk;
  out += response.ok ? "true" : "false";
  if (response.data) out += std::string(kData) + json_text(*response.data);
  if (response.error) out += std::string(kError) + write_engine_response_error(*response.error);
  out += std::string(kMeta) + meta + "}";
  return out;
}

}  // namespace ovix::engine
