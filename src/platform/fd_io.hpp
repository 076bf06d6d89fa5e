#pragma once
// Whole-buffer writes on file descriptors.
#include <string_view>

namespace ovix::platform {

// Writes every byte (retrying after interruptions); false on any error.
bool write_all(int fd, std::string_view bytes);

// Sends every byte on a socket without ever raising SIGPIPE; false on any error, including
// a send time-out (the peer stopped reading).
bool send_all(int fd, std::string_view bytes, int flags = 0);

}  // namespace ovix::platform
