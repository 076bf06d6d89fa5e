#include "checks/checks.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fmt/format.h>
#include <optional>

#include "text.hpp"

namespace ovix::checks {
namespace {

bool is_separator(char c) { return c == '/' || c == '\\'; }

// Length of a leading drive prefix ("C:", or "C:" after the extended-length "\\?\"), or 0.
std::size_t drive_prefix_length(std::string_view path) {
  std::size_t start = 0;
  if (path.size() >= 4 && is_separator(path[0]) && is_separator(path[1]) && path[2] == '?' && is_separator(path[3])) {
    start = 4;
  }
  if (path.size() >= start + 2 && is_ascii_letter(path[start]) && path[start + 1] == ':') return start + 2;
  return 0;
}

bool has_parent_step(std::string_view path) {
  // Two dots directly after a drive letter and its colon ("C:..\x").
  if (const std::size_t prefix = drive_prefix_length(path); prefix > 0) {
    std::string_view rest = path.substr(prefix);
    if (rest.starts_with("..") && (rest.size() == 2 || is_separator(rest[2]))) return true;
  }
  // Any piece between separators of either kind that is exactly "..".
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || is_separator(path[i])) {
      if (path.substr(start, i - start) == "..") return true;
      start = i + 1;
    }
  }
  return false;
}

}  // namespace

Result<void> validate_safe_path(std::string_view path) {
  if (path.empty()) return fail("empty path");
  if (path.find('\0') != std::string_view::npos) return fail("NUL in path");
  if (has_parent_step(path)) return fail(fmt::format("path traversal rejected: {}", path));
  return {};
}

Result<void> validate_project_id(std::string_view id) {
  if (id.empty() || id.size() > 64) return fail(fmt::format("invalid project_id length: {}", id));
  const auto lower_or_digit = [](char c) { return is_ascii_lower(c) || is_ascii_digit(c); };
  // Byte tests suffice: every byte of a multi-byte character fails them as the character would.
  if (!lower_or_digit(id[0])) return fail(fmt::format("invalid project_id first char: {}", id));
  for (char c : id.substr(1)) {
    if (!lower_or_digit(c) && c != '_' && c != '-') return fail(fmt::format("invalid project_id charset: {}", id));
  }
  return {};
}

Result<std::string> validate_input_file(std::string_view path, bool require_file) {
  if (!require_file) {
    if (auto safe = validate_safe_path(path); !safe) return fail(std::move(safe.error()));
    return std::string(path);
  }
  auto file = open_input_file(path);
  if (!file) return fail(std::move(file.error()));
  return std::move(file->held.path);
}

Result<InputFile> open_input_file(std::string_view path) {
  if (auto safe = validate_safe_path(path); !safe) return fail(std::move(safe.error()));
  auto held = platform::hold_regular_file(std::string(path));
  if (!held) {
    switch (held.error().error) {
      case platform::HoldError::not_regular: return fail(fmt::format("not a regular file: {}", path));
      case platform::HoldError::unresolved:
        return fail(fmt::format("cannot resolve path {}: {}", path, held.error().detail));
      case platform::HoldError::changed: break;
    }
    return fail(fmt::format("file changed while it was checked: {}", path));
  }
  // The check reads the path as text; the path itself stays byte for byte, so that a name that
  // is not UTF-8 still names the same file.
  if (auto safe = validate_safe_path(utf8_lossy(held->path)); !safe) return fail(std::move(safe.error()));
  return InputFile{std::string(path), std::move(*held)};
}

Result<void> check_input_file_unchanged(const InputFile& file) {
  if (platform::still_named(file.held)) return {};
  return fail(fmt::format("file changed while it was checked: {}", file.given));
}

std::optional<std::string> env_text(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || !is_valid_utf8(value)) return std::nullopt;
  return std::string(value);
}

std::string default_vault_root() {
  if (auto root = env_text("OVIX_VAULT_ROOT")) {
    const std::string_view trimmed = trim_unicode(*root);
    if (!trimmed.empty()) return std::string(trimmed);
  }
  std::optional<std::string> home = env_text("HOME");
  if (!home) home = env_text("USERPROFILE");
  std::string folder = home ? std::move(*home) : std::string(".");
  if (folder.empty()) return "OvixVault";
  if (folder.back() != '/') folder += '/';
  folder += "OvixVault";
  return folder;
}

}  // namespace ovix::checks
