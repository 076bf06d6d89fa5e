#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/paths.hpp"
#include "platform/regular_file.hpp"

namespace ovix::platform {

Result<UniqueFd> open_regular_file(const std::string& path, FinalLink link, Access access) {
  constexpr const char* kNotRegular = "not a regular file";
  // Looked at first, so that a device is not even opened (opening one may act on it).
  struct stat info{};
  const int looked = link == FinalLink::follow ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info);
  if (looked != 0) return fail(std::strerror(errno));
  if (!S_ISREG(info.st_mode)) return fail(kNotRegular);
  int flags = O_CLOEXEC | O_NONBLOCK | (access == Access::read ? O_RDONLY : O_RDWR);
  if (link == FinalLink::refuse) flags |= O_NOFOLLOW;
  UniqueFd file(::open(path.c_str(), flags));
  if (!file) return fail(std::strerror(errno));
  // The entry may have been replaced in between.
  if (::fstat(file.get(), &info) != 0) return fail(std::strerror(errno));
  if (!S_ISREG(info.st_mode)) return fail(kNotRegular);
  return file;
}

namespace {

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

std::expected<HeldFile, HoldFailure> hold_regular_file(const std::string& path) {
  const auto changed = [] { return std::unexpected(HoldFailure{HoldError::changed, {}}); };
  struct stat named{};
  if (::stat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) {
    return std::unexpected(HoldFailure{HoldError::not_regular, {}});
  }
  auto canonical = canonical_path(path);
  if (!canonical) return std::unexpected(HoldFailure{HoldError::unresolved, std::move(canonical.error())});
  // Looked at before it is opened, so that a device put in its place is not even opened.
  struct stat found{};
  if (::lstat(canonical->c_str(), &found) != 0 || !S_ISREG(found.st_mode) || !same_file(found, named)) return changed();
  UniqueFd file(::open(canonical->c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!file) {
    if (errno == ENOENT || errno == ELOOP) return changed();
    return std::unexpected(HoldFailure{HoldError::unresolved, std::strerror(errno)});  // unreadable, say
  }
  struct stat held{};
  if (::fstat(file.get(), &held) != 0 || !S_ISREG(held.st_mode) || !same_file(held, named)) return changed();
  return HeldFile{std::move(file), std::move(*canonical)};
}

bool still_named(const HeldFile& file) {
  struct stat now{};
  struct stat held{};
  return ::lstat(file.path.c_str(), &now) == 0 && S_ISREG(now.st_mode) && ::fstat(file.fd.get(), &held) == 0 &&
         same_file(now, held);
}

std::string descriptor_path(const HeldFile& file) { return "/proc/self/fd/" + std::to_string(file.fd.get()); }

std::optional<std::string> read_at_most(int fd, std::size_t limit) {
  std::string content;
  struct stat info{};
  if (::fstat(fd, &info) == 0 && info.st_size > 0) {
    if (static_cast<std::uint64_t>(info.st_size) > limit) return std::nullopt;
    content.reserve(static_cast<std::size_t>(info.st_size));
  }
  char chunk[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, std::min(sizeof chunk, limit + 1 - content.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) return content;
    content.append(chunk, static_cast<std::size_t>(n));
    // The file may have grown since it was looked at.
    if (content.size() > limit) return std::nullopt;
  }
}

std::optional<std::string> read_regular_file(const std::string& path, FinalLink link, std::size_t limit) {
  auto file = open_regular_file(path, link);
  if (!file) return std::nullopt;
  return read_at_most(file->get(), limit);
}

}  // namespace ovix::platform
