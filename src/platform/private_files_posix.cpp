#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/fd_io.hpp"
#include "platform/paths.hpp"
#include "platform/private_files.hpp"

namespace ovix::platform {
namespace {

std::unexpected<PrivateFileError> os_failure(PrivateFileError::Step step) {
  const int number = errno;
  return std::unexpected(PrivateFileError{step, std::strerror(number), number});
}

}  // namespace

std::expected<UniqueFd, PrivateFileError> open_private_folder(const std::string& path) {
  std::error_code error;
  std::filesystem::create_directories(temp_dir(), error);
  if (error) return std::unexpected(PrivateFileError{PrivateFileError::Step::folder, error.message(), error.value()});
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return os_failure(PrivateFileError::Step::folder);
  UniqueFd folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!folder) return os_failure(PrivateFileError::Step::folder);
  struct stat info{};
  if (::fstat(folder.get(), &info) != 0) return os_failure(PrivateFileError::Step::folder);
  if (info.st_uid != ::geteuid()) {
    return std::unexpected(PrivateFileError{PrivateFileError::Step::foreign_folder, "belongs to another user", 0});
  }
  if ((info.st_mode & 077) != 0 && ::fchmod(folder.get(), 0700) != 0) return os_failure(PrivateFileError::Step::folder);
  return folder;
}

std::expected<void, PrivateFileError> write_new_private_file(int folder_fd, const std::string& name,
                                                             std::string_view bytes) {
  UniqueFd file(::openat(folder_fd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!file) return os_failure(PrivateFileError::Step::create);
  const auto write_failed = [&] {
    auto failure = os_failure(PrivateFileError::Step::write);
    ::unlinkat(folder_fd, name.c_str(), 0);
    return failure;
  };
  if (!write_all(file.get(), bytes) || !file.close()) return write_failed();
  return {};
}

}  // namespace ovix::platform
