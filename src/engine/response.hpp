#pragma once
// The one answer envelope of an engine request.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json_args.hpp"

namespace ovix::engine {

struct EngineResponseError {
  std::string code;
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

EngineResponse engine_error(std::string code, std::string message, EngineResponseMeta meta);
EngineResponse engine_error_with_stderr(std::string code, std::string message, std::optional<std::string> stderr_text,
                                        EngineResponseMeta meta);
EngineResponse engine_success(Json data, EngineResponseMeta meta);

// Compact JSON text, members in declared order, absent members left out.
std::string write_engine_response(const EngineResponse& response);

}  // namespace ovix::engine
