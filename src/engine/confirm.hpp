#pragma once
// One-time confirmation tokens for the gated engine commands: the in-memory store shared by the
// token command and the engine runs, and the nonce file (a second record of issued tokens with
// their issue times, shared with other copies of the application).
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

#include "json_args.hpp"

namespace ovix::engine {

class ConfirmStore {
 public:
  void insert(std::string token);
  // Removes the token; true when it was there. Only a token in the text form of a version 4
  // UUID can be there.
  bool take(std::string_view token);

 private:
  std::mutex mutex_;  // held for one insert or one removal, never across file work
  std::set<std::string, std::less<>> tokens_;
};

// True for exactly the 36-character lower-case text form of a version 4 UUID.
bool is_token_text(std::string_view text);

// Issues a new token: in the store, and (errors ignored) in the nonce file. Answers its text.
std::string ovix_issue_confirm_token(ConfirmStore& store);

// The check of a gated request: the token under "confirmToken" in `args` must be in the store or
// in the nonce file; it is then gone from both. An existing nonce file is pruned and rewritten in
// place either way.
bool consume_confirm_token(ConfirmStore& store, const Json& args);

// OVIX_CONFIRM_NONCE_PATH (trimmed) when not blank, else HOME (then USERPROFILE) joined with
// ".ovix/confirm-nonces.json", else ".ovix/confirm-nonces.json".
std::string confirm_nonce_path();

// Token -> issue time in Unix seconds. Anything unreadable reads as an empty map; entries that
// are not a token with a number are skipped.
std::map<std::string, double> read_confirm_nonces(const std::string& path);

// Entries older than this many seconds are dropped from the nonce file.
inline constexpr double kNonceMaxAgeSeconds = 600;

}  // namespace ovix::engine
