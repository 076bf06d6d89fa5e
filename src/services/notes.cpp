// Staging of a typed note as a file the engine can take in.
#include <unistd.h>

#include <fmt/format.h>

#include "checks/checks.hpp"
#include "platform/paths.hpp"
#include "platform/private_files.hpp"
#include "platform/random.hpp"
#include "services/services.hpp"
#include "text.hpp"

namespace ovix::services {
namespace {

constexpr std::size_t kMaxNoteBytes = 100000;

// The user's own folder for notes inside the temporary folder, readable by the user only.
std::string note_folder_path() { return fmt::format("{}/ovix-notes-{}", platform::temp_dir(), ::geteuid()); }

// Every character other than ASCII letters, digits, "_", "-" and "." becomes one "-".
std::string sanitize_note_filename(std::string_view name) {
  std::string result;
  for (std::size_t pos = 0; pos < name.size();) {
    std::size_t length = 1;
    decode_utf8_at(name, pos, length);
    const char c = name[pos];
    const bool kept = length == 1 && (is_ascii_letter(c) || is_ascii_digit(c) || c == '_' || c == '-' || c == '.');
    result += kept ? c : '-';
    pos += length;
  }
  return result;
}

}  // namespace

Result<std::string> ovix_stage_text_note(const std::string& text, const std::optional<std::string>& filename) {
  if (trim_unicode(text).empty()) return fail("note text is empty");
  if (text.size() > kMaxNoteBytes) return fail(fmt::format("note too long (max {} characters)", kMaxNoteBytes));
  std::string name = sanitize_note_filename(filename.value_or("what-i-know.txt"));
  if (!name.ends_with(".txt")) name += ".txt";
  if (name.find("..") != std::string::npos || name.starts_with('.')) return fail("invalid filename");

  const std::string folder_path = note_folder_path();
  auto folder = platform::open_private_folder(folder_path);
  if (!folder) {
    if (folder.error().step == platform::PrivateFileError::Step::foreign_folder) {
      return fail(fmt::format("note folder is not private: {}", folder_path));
    }
    return fail(fmt::format("note folder is not usable: {}: {}", folder_path, folder.error().text));
  }
  const std::string file_name = fmt::format("ovix-note-{}-{}", platform::uuid_v4(), name);
  // A new file only: an existing one is never truncated or followed.
  if (auto written = platform::write_new_private_file(folder->get(), file_name, text); !written) {
    return fail(written.error().text);
  }

  std::string path = utf8_lossy(folder_path + "/" + file_name);
  if (auto safe = checks::validate_safe_path(path); !safe) return fail(std::move(safe.error()));
  return path;
}

}  // namespace ovix::services
