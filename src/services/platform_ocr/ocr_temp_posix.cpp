// The temporary image file on POSIX systems.
#include <unistd.h>

#include <cerrno>
#include <fmt/format.h>

#include "platform/paths.hpp"
#include "platform/private_files.hpp"
#include "platform/random.hpp"
#include "services/platform_ocr/ocr_intake.hpp"

namespace ovix::services {
namespace {

std::string dir_error(const platform::PrivateFileError& error, const std::string& folder) {
  if (error.step == platform::PrivateFileError::Step::foreign_folder) {
    return fmt::format("ocr cache dir: {} belongs to another user", folder);
  }
  return fmt::format("ocr cache dir: {}", error.text);
}

}  // namespace

std::string ocr_temp_folder() {
  return fmt::format("{}/ovix-platform-ocr-{}", platform::temp_dir(), static_cast<unsigned long>(::geteuid()));
}

Result<std::string> write_ocr_temp_image(std::string_view bytes, std::string_view extension) {
  // The system temporary folder is shared with other users: the images go into a folder of
  // this user's own.
  const std::string folder = ocr_temp_folder();
  auto dir = platform::open_private_folder(folder);
  if (!dir) return fail(dir_error(dir.error(), folder));

  // A random name, created exclusively: two calls at once never meet in one file, and nothing
  // placed there beforehand is opened. A partial screenshot is of no use and is not left behind.
  for (int attempt = 0;; ++attempt) {
    const std::string name = fmt::format("shot-{}.{}", platform::uuid_v4(), extension);
    auto written = platform::write_new_private_file(dir->get(), name, bytes);
    if (written) return fmt::format("{}/{}", folder, name);
    const auto& error = written.error();
    if (error.step == platform::PrivateFileError::Step::write)
      return fail(fmt::format("ocr temp write: {}", error.text));
    if (error.error_number != EEXIST || attempt == 7) return fail(fmt::format("ocr temp create: {}", error.text));
  }
}

}  // namespace ovix::services
