#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/paths.hpp"

namespace ovix::platform {

Result<std::string> canonical_path(const std::string& path) {
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return fail(std::strerror(errno));
  std::string text(resolved);
  std::free(resolved);
  return text;
}

std::string temp_dir() {
  const char* dir = std::getenv("TMPDIR");
  if (dir != nullptr && dir[0] == '/') return dir;
  return "/tmp";
}

}  // namespace ovix::platform
