#pragma once
// Hands an address to the desktop's default handler for its scheme (the system browser for
// web addresses). Never goes through a shell and never waits for the handler.
#include <string>

#include "result.hpp"

namespace ovix::platform {

Result<void> open_uri(const std::string& uri);

}  // namespace ovix::platform
