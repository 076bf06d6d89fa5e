#pragma once
// Errors are values: every layer answers a value or an error text.
#include <expected>
#include <string>

namespace ovix {

template <class T>
using Result = std::expected<T, std::string>;

inline std::unexpected<std::string> fail(std::string message) {
  return std::unexpected<std::string>(std::move(message));
}

}  // namespace ovix
