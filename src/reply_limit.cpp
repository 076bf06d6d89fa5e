#include "reply_limit.hpp"

#include <array>
#include <memory>

#include <fmt/format.h>

#include "text.hpp"

namespace ovix {
namespace {

constexpr std::uint64_t kBytesPerTenth = 100'000;

std::string tenths_text(std::uint64_t tenths) { return fmt::format("{}.{}", tenths / 10, tenths % 10); }

void replace_all(std::string& text, std::string_view key, std::string_view value) {
  for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size())) {
    text.replace(at, key.size(), value);
  }
}

// What each byte of valid UTF-8 takes once escaped in a JSON string: the control characters
// with a short escape and the quote and backslash two, every other control character six
// ("\u00XX"), everything else (each byte of a longer character too) one.
constexpr std::array<std::uint8_t, 256> kEscapedBytes = [] {
  std::array<std::uint8_t, 256> bytes{};
  for (std::size_t c = 0; c < bytes.size(); ++c) bytes[c] = c < 0x20 ? 6 : 1;
  for (unsigned char c : {'\b', '\t', '\n', '\f', '\r', '"', '\\'}) bytes[c] = 2;
  return bytes;
}();

// Counts what the JSON library's writer writes, for the rare value that the count below does not
// know: a text that is not valid UTF-8 (each bad sequence becomes U+FFFD) or binary data.
class CountingAdapter final : public nlohmann::detail::output_adapter_protocol<char> {
 public:
  void write_character(char) override { ++bytes; }
  void write_characters(const char*, std::size_t length) override { bytes += length; }
  std::uint64_t bytes = 0;
};

std::uint64_t written_bytes(const Json& value) {
  auto counter = std::make_shared<CountingAdapter>();
  nlohmann::detail::serializer<Json>(counter, ' ', Json::error_handler_t::replace).dump(value, false, false, 0);
  return counter->bytes;
}

}  // namespace

std::string megabytes_rounded_up(std::uint64_t bytes) {
  return tenths_text((bytes + kBytesPerTenth - 1) / kBytesPerTenth);
}

std::string megabytes_rounded_down(std::uint64_t bytes) {
  if (bytes % 1'000'000 == 0) return std::to_string(bytes / 1'000'000);
  return tenths_text(bytes / kBytesPerTenth);
}

std::string reply_too_large_text(std::uint64_t reply_bytes) {
  std::string text = OVIX_REPLY_TOO_LARGE;
  replace_all(text, "{size}", megabytes_rounded_up(reply_bytes));
  replace_all(text, "{limit}", megabytes_rounded_down(kMaxReplyBytes));
  return text;
}

std::uint64_t json_string_bytes(std::string_view text) {
  if (!is_valid_utf8(text)) return written_bytes(Json(std::string(text)));
  std::uint64_t bytes = 2;
  for (const char c : text) bytes += kEscapedBytes[static_cast<unsigned char>(c)];
  return bytes;
}

std::uint64_t json_text_bytes(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return 4;
    case Json::value_t::boolean: return value.get<bool>() ? 4 : 5;
    case Json::value_t::string: return json_string_bytes(value.get_ref<const std::string&>());
    case Json::value_t::array: {
      std::uint64_t bytes = value.empty() ? 2 : 1 + value.size();  // brackets and commas
      for (const Json& element : value) bytes += json_text_bytes(element);
      return bytes;
    }
    case Json::value_t::object: {
      std::uint64_t bytes = value.empty() ? 2 : 1 + value.size() * 2;  // braces, colons and commas
      for (const auto& [key, member] : value.items()) bytes += json_string_bytes(key) + json_text_bytes(member);
      return bytes;
    }
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return value.dump().size();
    case Json::value_t::binary:
    case Json::value_t::discarded: break;
  }
  return written_bytes(value);
}

Result<std::string> json_within(const Json& value, std::size_t limit) {
  const std::uint64_t bytes = json_text_bytes(value);
  if (bytes > limit) return fail(reply_too_large_text(reply_bytes_for_answer(bytes)));
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<std::string> reply_refusal(const Result<std::string>& answer) {
  if (answer) {
    if (answer->size() <= kMaxAnswerBytes) return std::nullopt;
    return reply_too_large_text(reply_bytes_for_answer(answer->size()));
  }
  const std::uint64_t bytes = kReplyErrorHead.size() + json_string_bytes(answer.error()) + kReplyTail.size();
  if (bytes <= kMaxReplyBytes) return std::nullopt;
  return reply_too_large_text(bytes);
}

Result<std::string> within_reply_limit(Result<std::string> answer) {
  if (auto refused = reply_refusal(answer)) return fail(std::move(*refused));
  return answer;
}

}  // namespace ovix
