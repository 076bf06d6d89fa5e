#include "file_filters.hpp"

#include "text.hpp"

namespace ovix::shell {

std::string extension_pattern(std::string_view extension) {
  if (extension == "*") return "*";
  std::string pattern = "*.";
  for (const unsigned char c : extension) {
    if (is_ascii_letter(static_cast<char>(c))) {
      pattern += '[';
      pattern += ascii_lower(static_cast<char>(c));
      pattern += ascii_upper(static_cast<char>(c));
      pattern += ']';
    } else if (c == '*' || c == '?' || c == '[' || c == ']' || c == '\\') {
      pattern += '\\';
      pattern += static_cast<char>(c);
    } else {
      pattern += static_cast<char>(c);
    }
  }
  return pattern;
}

}  // namespace ovix::shell
