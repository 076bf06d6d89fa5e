#pragma once
// The operating system's random source.
#include <cstddef>
#include <span>
#include <string>

namespace ovix::platform {

// Fills the buffer from the system's random source; aborts the process if the source fails
// (a token or file name must never come from anything weaker).
void fill_random(std::span<std::byte> buffer);

// A random UUID version 4 in its 36-character lower-case text form.
std::string uuid_v4();

}  // namespace ovix::platform
