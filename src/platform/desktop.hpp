#pragma once
// The desktop's own handlers for addresses and files: what the openers need of the platform.
// Linux: GIO's default handler and the file manager's org.freedesktop.FileManager1 interface.
#include <string>

#include "result.hpp"

namespace ovix::platform {

// Hands a checked address to the default handler of its scheme, without waiting for it.
// The error is "gio failed: {}" with the handler's own text.
Result<void> open_address(const std::string& uri);

// Shows an existing file or folder selected in the file manager (ShowItems on the session bus).
// Where no file manager answers, opens the folder that holds the item instead, and only when it
// is a folder. Never opens or runs the item itself. The errors: "path not found: {path}" for an
// item that does not exist, "not a folder: {folder}".
Result<void> reveal_in_file_manager(const std::string& path);

// Test hook: when the environment variable OVIX_TEST_OPENER_LOG names a file, open_address
// appends each address to it as one line instead of launching a handler. Only the tests set it.
inline constexpr const char* kOpenerLogVariable = "OVIX_TEST_OPENER_LOG";

}  // namespace ovix::platform
