#include "ipc/confirm.hpp"

namespace ovix {

std::string ovix_issue_confirm_token(ConfirmStore&) { return "ovix_issue_confirm_token is not built yet"; }

}  // namespace ovix
