#pragma once
// Small text helpers shared by every layer.
#include <string>
#include <string_view>
#include <vector>

namespace ovix {

// True when the character is Unicode white space (the White_Space property).
bool is_unicode_whitespace(char32_t c);

// Removes Unicode white space at both ends of a UTF-8 text. Invalid sequences count as
// ordinary characters and are never removed.
std::string_view trim_unicode(std::string_view text);

bool is_valid_utf8(std::string_view text);
// How many bytes at the start of the text are valid UTF-8: where the first invalid (or cut)
// sequence begins, or the whole size.
std::size_t utf8_valid_prefix(std::string_view text);

// The text with every invalid UTF-8 sequence replaced by U+FFFD (one replacement for each
// maximal invalid subpart, as the usual lossy decoders do).
std::string utf8_lossy(std::string_view bytes);

// Decodes the UTF-8 character at `pos`; sets `length` to its size in bytes. Answers U+FFFD
// with length 1 for a byte that starts no valid sequence.
char32_t decode_utf8_at(std::string_view text, std::size_t pos, std::size_t& length);

// The value of one hexadecimal digit of either case, or -1.
int hex_digit_value(char c);

// ASCII classes and case. Every other byte, each byte of a multi-byte character included, is in
// no class and keeps its case, whatever the process's locale.
constexpr bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_ascii_lower(char c) { return c >= 'a' && c <= 'z'; }
constexpr bool is_ascii_upper(char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool is_ascii_letter(char c) { return is_ascii_lower(c) || is_ascii_upper(c); }
constexpr char ascii_lower(char c) { return is_ascii_upper(c) ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char ascii_upper(char c) { return is_ascii_lower(c) ? static_cast<char>(c - 'a' + 'A') : c; }
std::string ascii_lower(std::string_view text);
std::string ascii_upper(std::string_view text);

// The lines of a text: split at each line feed, each line without a carriage return at its end.
// A line feed at the very end starts no further line; the empty text has no lines.
std::vector<std::string_view> split_lines(std::string_view text);
// The first of those lines; empty for the empty text.
std::string_view first_line(std::string_view text);

}  // namespace ovix
