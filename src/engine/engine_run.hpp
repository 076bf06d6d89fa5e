#pragma once
// One engine request from end to end: route, confirm, locate, start, feed, wait, answer.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/confirm.hpp"
#include "engine/request.hpp"
#include "engine/response.hpp"
#include "engine/router.hpp"

namespace ovix::engine {

// Serves one engine request from end to end; answers the compact JSON text of an EngineResponse,
// failures included, or, when that text would be larger than the page reads, the page's line
// for a reply too large (the call is refused, as when the text cannot be written).
Result<std::string> ovix_run(std::shared_ptr<ConfirmStore> store, OvixRequest request);

// The engine run itself: holds the engine-run lock from its first step to its last, so engine
// requests never overlap. Every outcome is a response; only an internal failure escapes.
EngineResponse run_engine(const OvixRequest& request, ConfirmStore& store);

// The answer of a run that failed itself (an exception, or a task that could not start):
// "TASK_JOIN" with "ovix task failed: {what}".
EngineResponse engine_task_failed(std::string_view what);

// Runs `run` and writes its response; a failure escaping it answers engine_task_failed.
Result<std::string> answer_engine_task(const std::function<EngineResponse()>& run);

// The process-wide lock that serialises engine runs. A run that fails while holding it releases
// it; later runs take it as usual.
std::mutex& engine_run_lock();

// Redaction of the reported argument list.
std::vector<std::string> collect_redaction_values(const RoutedRequest& routed);
std::vector<std::string> strip_secret_placeholders(std::vector<std::string> values);
std::vector<std::string> redact_argv(const std::vector<std::string>& argv, const std::vector<std::string>& values);

}  // namespace ovix::engine
