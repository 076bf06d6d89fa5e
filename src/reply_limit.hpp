#pragma once
// The bound of every reply to the page. The page reads no reply larger than kMaxReplyBytes
// (web/src/bridge/transport.ts); the program refuses such a reply itself, before it has built
// it, with the line the page would show. Both take the bound and the line from
// web/src/texts/replyLimit.json.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "json_args.hpp"
#include "reply_limit_values.hpp"

namespace ovix {

// The largest reply the page reads: the JSON text of the reply object, in bytes of UTF-8.
inline constexpr std::size_t kMaxReplyBytes = OVIX_MAX_REPLY_BYTES;
// How the reply object carries a command's value and an error text.
inline constexpr std::string_view kReplyValueHead = R"({"ok":true,"value":)";
inline constexpr std::string_view kReplyErrorHead = R"({"ok":false,"error":)";
inline constexpr std::string_view kReplyTail = "}";
// The most the JSON text of a command's value may take.
inline constexpr std::size_t kMaxAnswerBytes = kMaxReplyBytes - kReplyValueHead.size() - kReplyTail.size();

// The reply's size for a value of `answer_bytes`.
constexpr std::uint64_t reply_bytes_for_answer(std::uint64_t answer_bytes) {
  return answer_bytes + kReplyValueHead.size() + kReplyTail.size();
}

// Megabytes (10^6 bytes) with one decimal, rounded up, so that a size above a limit never reads
// as the limit: 32,000,001 bytes are "32.1".
std::string megabytes_rounded_up(std::uint64_t bytes);
// A limit in megabytes, rounded down: whole megabytes without a decimal ("32"), else one decimal.
std::string megabytes_rounded_down(std::uint64_t bytes);

// The page's line for a reply of `reply_bytes`, above kMaxReplyBytes:
// "This answer is too large to show in this window: 32.1 MB, and the window takes at most 32 MB."
std::string reply_too_large_text(std::uint64_t reply_bytes);

// The bytes of the value's compact JSON text, exactly as the answers are written (invalid UTF-8
// replaced by U+FFFD), counted without writing it.
std::uint64_t json_text_bytes(const Json& value);
// The bytes of the text written as a JSON string, quotes included.
std::uint64_t json_string_bytes(std::string_view text);

// The value's compact JSON text when it takes at most `limit` bytes; else, without writing it,
// the page's line for the reply it would have made.
Result<std::string> json_within(const Json& value, std::size_t limit = kMaxAnswerBytes);

// The page's line when the answer's reply would be larger than kMaxReplyBytes (a value larger
// than kMaxAnswerBytes, or a very long error text); nothing when it may cross.
std::optional<std::string> reply_refusal(const Result<std::string>& answer);
// The answer as it may cross to the page: itself, or the page's line.
Result<std::string> within_reply_limit(Result<std::string> answer);

}  // namespace ovix
