#pragma once
// Reading files that another program writes or that may have been planted (vault files, the
// nonce file): only a regular file is opened, a named pipe or a device never holds the reader,
// and nothing is read past a bound.
#include <cstddef>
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

// Everything from the descriptor's current position to its end, when that is at most `limit`
// bytes; nothing when there is more or a read fails.
std::optional<std::string> read_at_most(int fd, std::size_t limit);

// open_regular_file, then read_at_most.
std::optional<std::string> read_regular_file(const std::string& path, FinalLink link, std::size_t limit);

}  // namespace ovix::platform
