#pragma once
// Files that only this user may read, in the system's shared temporary folder.
#include <expected>
#include <string>
#include <string_view>

#include "platform/unique_fd.hpp"

namespace ovix::platform {

struct PrivateFileError {
  enum class Step { folder, foreign_folder, create, write };
  Step step;
  std::string text;  // the operating system's text
  int error_number = 0;
};

// Opens the folder at `path`, creating it (and the temporary folder above it) readable by this
// user only. An existing entry must be a real folder (never a link) owned by this user; wider
// access is narrowed to the owner.
std::expected<UniqueFd, PrivateFileError> open_private_folder(const std::string& path);

// Creates the new file `name` in the folder (exclusively, never following a link, mode 0600)
// and writes `bytes` into it. A file that could not be written whole is removed again.
std::expected<void, PrivateFileError> write_new_private_file(int folder_fd, const std::string& name,
                                                             std::string_view bytes);

}  // namespace ovix::platform
