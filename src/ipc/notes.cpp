// Staging of a typed note as a file the engine can take in.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fmt/format.h>
#include <utility>

#include "ipc/checks.hpp"
#include "ipc/services.hpp"
#include "platform/paths.hpp"
#include "platform/random.hpp"
#include "text.hpp"

namespace ovix {
namespace {

constexpr std::size_t kMaxNoteBytes = 100000;

std::string os_error() { return std::strerror(errno); }

// Closes a file descriptor when it goes out of scope.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// The user's own folder for notes inside the temporary folder, created readable by the user
// only. An existing entry of that name is used only when it is a real folder of this user with
// no access for anyone else; a folder of this user with wider access is narrowed.
Result<std::string> private_note_folder(Fd& folder) {
  const std::string path = fmt::format("{}/ovix-notes-{}", platform::temp_dir(), ::geteuid());
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return fail(os_error());
  folder.fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder.fd < 0) return fail(fmt::format("note folder is not usable: {}: {}", path, os_error()));
  struct stat info {};
  if (::fstat(folder.fd, &info) != 0) return fail(os_error());
  if (info.st_uid != ::geteuid()) return fail(fmt::format("note folder is not private: {}", path));
  if ((info.st_mode & 077) != 0 && ::fchmod(folder.fd, 0700) != 0) return fail(os_error());
  return path;
}

Result<void> write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return fail(os_error());
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

// Every character other than ASCII letters, digits, "_", "-" and "." becomes one "-".
std::string sanitize_note_filename(std::string_view name) {
  std::string result;
  for (std::size_t pos = 0; pos < name.size();) {
    std::size_t length = 1;
    decode_utf8_at(name, pos, length);
    const char c = name[pos];
    const bool kept = length == 1 && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                      c == '_' || c == '-' || c == '.');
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

  Fd folder;
  auto folder_path = private_note_folder(folder);
  if (!folder_path) return fail(std::move(folder_path.error()));
  const std::string file_name = fmt::format("ovix-note-{}-{}", platform::uuid_v4(), name);
  Fd file;
  // A new file only: an existing one is never truncated or followed.
  file.fd = ::openat(folder.fd, file_name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (file.fd < 0) return fail(os_error());
  if (auto written = write_all(file.fd, text); !written) return fail(std::move(written.error()));
  if (::close(std::exchange(file.fd, -1)) != 0) return fail(os_error());

  std::string path = utf8_lossy(*folder_path + "/" + file_name);
  if (auto safe = validate_safe_path(path); !safe) return fail(std::move(safe.error()));
  return path;
}

}  // namespace ovix
