// The temporary image file on POSIX systems.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fmt/format.h>

#include "ipc/platform_ocr/ocr_intake.hpp"
#include "platform/paths.hpp"
#include "platform/random.hpp"

namespace ovix {
namespace {

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  // Closes now; false (with errno set) when closing reports a failure of the write.
  bool close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

std::string errno_text() { return std::strerror(errno); }

// Opens the folder of temporary images, creating it for this user only. The system temporary
// folder is shared with other users, so an existing folder must be a real folder (not a link)
// owned by this user; its access is narrowed to the owner.
Result<int> open_temp_folder(const std::string& folder) {
  std::error_code error;
  std::filesystem::create_directories(platform::temp_dir(), error);
  if (error) return fail(fmt::format("ocr cache dir: {}", error.message()));
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return fail(fmt::format("ocr cache dir: {}", errno_text()));
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return fail(fmt::format("ocr cache dir: {}", errno_text()));
  Fd dir(fd);
  struct stat info {};
  if (::fstat(dir.get(), &info) != 0) return fail(fmt::format("ocr cache dir: {}", errno_text()));
  if (info.st_uid != ::geteuid()) return fail(fmt::format("ocr cache dir: {} belongs to another user", folder));
  if ((info.st_mode & 077) != 0 && ::fchmod(dir.get(), 0700) != 0) {
    return fail(fmt::format("ocr cache dir: {}", errno_text()));
  }
  return dir.release();
}

}  // namespace

std::string ocr_temp_folder() {
  return fmt::format("{}/ovix-platform-ocr-{}", platform::temp_dir(), static_cast<unsigned long>(::geteuid()));
}

Result<std::string> write_ocr_temp_image(std::string_view bytes, std::string_view extension) {
  const std::string folder = ocr_temp_folder();
  auto dir_fd = open_temp_folder(folder);
  if (!dir_fd) return fail(std::move(dir_fd.error()));
  Fd dir(*dir_fd);

  // A random name, created exclusively: two calls at once never meet in one file, and nothing
  // placed there beforehand is opened.
  std::string name;
  int fd = -1;
  for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
    name = fmt::format("shot-{}.{}", platform::uuid_v4(), extension);
    fd = ::openat(dir.get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return fail(fmt::format("ocr temp create: {}", errno_text()));
  Fd file(fd);

  const auto write_failed = [&](std::string text) {
    // A partial screenshot is of no use to anyone and is not left behind.
    ::unlinkat(dir.get(), name.c_str(), 0);
    return fail(fmt::format("ocr temp write: {}", text));
  };
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(file.get(), bytes.data() + done, bytes.size() - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      return write_failed(errno_text());
    }
    done += static_cast<std::size_t>(written);
  }
  if (!file.close()) return write_failed(errno_text());
  return fmt::format("{}/{}", folder, name);
}

}  // namespace ovix
