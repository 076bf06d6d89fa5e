#include "ipc/request.hpp"

namespace ovix {

Result<OvixRequest> read_ovix_request(const Json&) { return fail("ovix_run: request reader is not built yet"); }

}  // namespace ovix
