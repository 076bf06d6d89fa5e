#pragma once
// Checks at the border between the page and the file system. Their texts reach the page
// unchanged.
#include <optional>
#include <string>
#include <string_view>

#include "platform/regular_file.hpp"
#include "result.hpp"

namespace ovix::checks {

// Refuses the empty path, a NUL byte and any parent-folder step ("..") between separators of
// either kind ("/" or "\"), including right after a drive letter and its colon.
Result<void> validate_safe_path(std::string_view path);

// 1 to 64 bytes; first a lower-case ASCII letter or digit, then those, "_" or "-".
Result<void> validate_project_id(std::string_view id);

// validate_safe_path, and with `require_file` that the path names an existing regular file
// (links followed); then the canonical path. Without `require_file` the path comes back as given.
Result<std::string> validate_input_file(std::string_view path, bool require_file);

// A file the user handed over (to read or to add to the vault), checked as validate_input_file
// checks it and held open: what is read is the file checked, under its canonical path, whatever
// the given path (a link, say) names by then.
struct InputFile {
  std::string given;
  platform::HeldFile held;
  const std::string& canonical() const { return held.path; }
};
// The messages of validate_input_file, and "file changed while it was checked: {}" (the given
// path) when it was replaced while it was looked at.
Result<InputFile> open_input_file(std::string_view path);
// Whether the canonical path still names the file checked (for a reader that opens it by that
// path); else "file changed while it was checked: {}".
Result<void> check_input_file_unchanged(const InputFile& file);

// The vault folder: trimmed OVIX_VAULT_ROOT when not blank, else HOME (then USERPROFILE, then
// ".") joined with "OvixVault". Read afresh on every call.
std::string default_vault_root();

// An environment variable as text; unset or not valid UTF-8 gives nullopt.
std::optional<std::string> env_text(const char* name);

}  // namespace ovix::checks
