#include "services/platform_ocr/ocr_intake.hpp"

#include <glib.h>

#include <array>
#include <cstdint>
#include <fmt/format.h>
#include <memory>

#include "platform/handle.hpp"
#include "text.hpp"

namespace ovix::services {
namespace {

constexpr std::array<std::string_view, 4> kDataUrlPrefixes = {"data:image/png;base64,", "data:image/jpeg;base64,",
                                                              "data:image/jpg;base64,", "data:image/webp;base64,"};

// The value of a symbol of the standard alphabet, or -1.
int sextet(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

std::string invalid_symbol(std::size_t offset, unsigned char c) {
  return fmt::format("Invalid symbol {}, offset {}.", c, offset);
}

// Checks the text as the strict decoder reads it: every full group of four before the last is
// plain symbols; the last group is two to four symbols, then "=" up to four, with the bits that
// fall outside the decoded bytes all zero. The first fault found is the one described.
Result<void> check_base64(std::string_view text) {
  const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const std::size_t n = text.size();
  const std::size_t rem = n % 4;
  // A stray last byte (a left-over line end, say) is named before anything else.
  if (rem == 1 && byte(n - 1) != '=' && sextet(byte(n - 1)) < 0) return fail(invalid_symbol(n - 1, byte(n - 1)));
  std::size_t last_group = n - rem;
  if (rem == 0) last_group = n >= 4 ? n - 4 : 0;
  for (std::size_t i = 0; i < last_group; ++i) {
    if (sextet(byte(i)) < 0) return fail(invalid_symbol(i, byte(i)));
  }
  std::array<std::uint32_t, 4> values{};
  std::size_t symbols = 0;
  std::size_t pads = 0;
  std::size_t first_pad = 0;
  unsigned char last_symbol = 0;
  for (std::size_t k = 0; last_group + k < n; ++k) {
    const unsigned char c = byte(last_group + k);
    if (c == '=') {
      if (k < 2) return fail(invalid_symbol(last_group + k, c));
      if (pads++ == 0) first_pad = k;
      continue;
    }
    if (pads > 0) return fail(invalid_symbol(last_group + first_pad, '='));
    const int value = sextet(c);
    if (value < 0) return fail(invalid_symbol(last_group + k, c));
    last_symbol = c;
    values[symbols++] = static_cast<std::uint32_t>(value);
  }
  if (n > 0 && symbols < 2) return fail(fmt::format("Invalid input length: {}", last_group + symbols));
  if ((pads + symbols) % 4 != 0) return fail("Invalid padding");
  const std::uint32_t bits = (values[0] << 26) | (values[1] << 20) | (values[2] << 14) | (values[3] << 8);
  const std::size_t decoded = symbols * 6 / 8;
  const std::uint32_t unused = ~std::uint32_t{0} >> (decoded * 8);
  if (symbols > 0 && (bits & unused) != 0) {
    return fail(fmt::format("Invalid last symbol {}, offset {}.", last_symbol, last_group + symbols - 1));
  }
  return {};
}

}  // namespace

std::string clean_image_base64(std::string_view trimmed) {
  for (std::string_view prefix : kDataUrlPrefixes) {
    if (trimmed.starts_with(prefix)) {
      trimmed.remove_prefix(prefix.size());
      break;
    }
  }
  std::string cleaned;
  cleaned.reserve(trimmed.size());
  for (std::size_t pos = 0; pos < trimmed.size();) {
    const auto byte = static_cast<unsigned char>(trimmed[pos]);
    if (byte < 0x80) {  // the common case: plain ASCII Base64
      if (!is_unicode_whitespace(byte)) cleaned += static_cast<char>(byte);
      ++pos;
      continue;
    }
    std::size_t length = 1;
    const char32_t c = decode_utf8_at(trimmed, pos, length);
    if (!is_unicode_whitespace(c)) cleaned.append(trimmed.substr(pos, length));
    pos += length;
  }
  return cleaned;
}

Result<std::string> decode_base64_strict(std::string_view text) {
  // GLib's decoder skips what it does not know and ignores padding faults, so the text is
  // checked strictly first; GLib then decodes only canonical Base64.
  if (auto checked = check_base64(text); !checked) return fail(std::move(checked.error()));
  if (text.empty()) return std::string();
  const std::string terminated(text);
  gsize size = 0;
  const platform::Handle<guchar, g_free> bytes(g_base64_decode(terminated.c_str(), &size));
  return std::string(reinterpret_cast<const char*>(bytes.get()), size);
}

std::string_view sniff_image_extension(std::string_view bytes) {
  const auto starts = [&bytes](std::string_view magic) { return bytes.starts_with(magic); };
  using namespace std::string_view_literals;
  if (starts("\x89PNG\r\n\x1a\n"sv)) return "png";
  if (starts("\xFF\xD8\xFF"sv)) return "jpg";
  if (bytes.size() >= 12 && starts("RIFF"sv)) return bytes.substr(8, 4) == "WEBP"sv ? "webp" : "png";
  if (starts("II\x2A\x00"sv) || starts("MM\x00\x2A"sv)) return "tif";
  if (starts("BM"sv)) return "bmp";
  return "png";
}

}  // namespace ovix::services
