#pragma once
// File-system paths of the platform (POSIX here; a Windows implementation can follow).
#include <string>

#include "result.hpp"

namespace ovix::platform {

// The final absolute path of an existing file or folder, links resolved; the error is the
// operating system's text.
Result<std::string> canonical_path(const std::string& path);

// Whether the path names an existing regular file / folder, links followed; an error counts as no.
bool is_regular_file(const std::string& path);
bool is_directory(const std::string& path);

// The system's folder for temporary files (TMPDIR, else /tmp).
std::string temp_dir();

}  // namespace ovix::platform
