#include "ipc/engine_status.hpp"

namespace ovix {

Json ovix_engine_status() {
  return Json{{"ok", false}, {"tier", "missing"}, {"error", "ovix_engine_status is not built yet"}};
}

}  // namespace ovix
