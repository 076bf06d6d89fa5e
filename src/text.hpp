#pragma once
// Small text helpers shared by every layer.
#include <string>
#include <string_view>

namespace ovix {

// True when the character is Unicode white space (the White_Space property).
bool is_unicode_whitespace(char32_t c);

// Removes Unicode white space at both ends of a UTF-8 text. Invalid sequences count as
// ordinary characters and are never removed.
std::string_view trim_unicode(std::string_view text);

bool is_valid_utf8(std::string_view text);

// The text with every invalid UTF-8 sequence replaced by U+FFFD (one replacement for each
// maximal invalid subpart, as the usual lossy decoders do).
std::string utf8_lossy(std::string_view bytes);

// Decodes the UTF-8 character at `pos`; sets `length` to its size in bytes. Answers U+FFFD
// with length 1 for a byte that starts no valid sequence.
char32_t decode_utf8_at(std::string_view text, std::size_t pos, std::size_t& length);

// The value of one hexadecimal digit of either case, or -1.
int hex_digit_value(char c);

}  // namespace ovix
