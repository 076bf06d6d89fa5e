#pragma once
// File-type filters of the native file-open dialog.
#include <string>
#include <string_view>

namespace ovix::shell {

// The glob pattern that matches names ending in "." + extension, letters in either case
// ("png" -> "*.[pP][nN][gG]"); characters with a meaning in globs match only themselves.
// The extension "*" matches every file.
std::string extension_pattern(std::string_view extension);

}  // namespace ovix::shell
