#pragma once
// The issued one-time confirmation tokens, shared by the token command and the engine runs.
#include <mutex>
#include <set>
#include <string>

namespace ovix {

class ConfirmStore {
 public:
  std::mutex mutex;
  std::set<std::string> tokens;
};

// Issues a new token: answers its text.
std::string ovix_issue_confirm_token(ConfirmStore& store);

}  // namespace ovix
