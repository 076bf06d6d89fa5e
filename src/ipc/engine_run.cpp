#include "ipc/engine_run.hpp"

namespace ovix {

std::string ovix_run(std::shared_ptr<ConfirmStore>, OvixRequest) {
  return R"({"ok":false,"error":{"code":"TASK_JOIN","message":"ovix task failed: ovix_run is not built yet"},"meta":{"argv":[],"exitCode":-1,"durationMs":0}})";
}

}  // namespace ovix
