#include "engine/response.hpp"

namespace ovix::engine {
namespace {

std::string json_text(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

std::string write_engine_response_error(const EngineResponseError& error) {
  std::string out =
      "{\"code\":" + json_text(std::string(engine_error_text(error.code))) + ",\"message\":" + json_text(error.message);
  if (error.stderr_text) out += ",\"stderr\":" + json_text(*error.stderr_text);
  return out + "}";
}

std::string write_engine_response_meta(const EngineResponseMeta& meta) {
  return "{\"argv\":" + json_text(meta.argv) + ",\"exitCode\":" + std::to_string(meta.exit_code) +
         ",\"durationMs\":" + std::to_string(meta.duration_ms) + "}";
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

std::string write_engine_response(const EngineResponse& response) {
  std::string out = std::string("{\"ok\":") + (response.ok ? "true" : "false");
  if (response.data) out += ",\"data\":" + json_text(*response.data);
  if (response.error) out += ",\"error\":" + write_engine_response_error(*response.error);
  out += ",\"meta\":" + write_engine_response_meta(response.meta) + "}";
  return out;
}

}  // namespace ovix::engine
