#include "ipc/pick_files.hpp"

namespace ovix {

Result<PickFilesOpts> read_pick_files_opts(const Json&) { return PickFilesOpts{}; }

Result<std::vector<std::string>> ovix_pick_files(DesktopHost&, std::optional<PickFilesOpts>) {
  return fail("ovix_pick_files is not built yet");
}

}  // namespace ovix
