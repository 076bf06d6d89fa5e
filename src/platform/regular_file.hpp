#pragma once
// Reading files that another program writes or that may have been planted (vault files, the
// nonce file): only a regular file is opened, a named pipe or a device never holds the reader,
// and nothing is read past a bound.
#include <cstddef>
#include <expected>
#include <optional>
#include <string>

#include "platform/unique_fd.hpp"
#include "result.hpp"

namespace ovix::platform {

// Whether a link at the path's last component is followed; the folders above it are always
// followed.
enum class FinalLink { follow, refuse };

enum class Access { read, read_write };

// Opens an existing regular file without blocking. A folder, a named pipe, a device or a socket
// (or, with FinalLink::refuse, a link) is refused before it is opened and checked again on the
// opened descriptor. The error is the system's text, or "not a regular file".
Result<UniqueFd> open_regular_file(const std::string& path, FinalLink link, Access access = Access::read);

// A regular file held open under the path it was found by, every link resolved. While the
// descriptor is held no other file can take its identity (its device and inode numbers), so a
// reader that opens `path` later can be told whether it gets this very file.
struct HeldFile {
  UniqueFd fd;
  std::string path;  // canonical: absolute, no link on the way, no "." or ".." step
};

enum class HoldError {
  not_regular,  // nothing, a folder, a named pipe, a device or a socket at the path (links followed)
  unresolved,   // the canonical path cannot be told, or the file not opened (`detail` is the system's text)
  changed,      // what the path named was replaced while it was looked at
};
struct HoldFailure {
  HoldError error;
  std::string detail;
};

// Holds the regular file that `path` names, links followed: looked at without being opened (a
// device is never opened), opened by its canonical path without following a link there, and
// checked to be the file that `path` named.
std::expected<HeldFile, HoldFailure> hold_regular_file(const std::string& path);

// Whether the file's canonical path still names it, as a regular file and not through a link.
bool still_named(const HeldFile& file);

// A path that opens the held file itself, whatever its own path names by then.
std::string descriptor_path(const HeldFile& file);

// Everything from the descriptor's current position to its end, when that is at most `limit`
// bytes; nothing when there is more or a read fails.
std::optional<std::string> read_at_most(int fd, std::size_t limit);

// open_regular_file, then read_at_most.
std::optional<std::string> read_regular_file(const std::string& path, FinalLink link, std::size_t limit);

}  // namespace ovix::platform
