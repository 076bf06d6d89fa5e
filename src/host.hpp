#pragma once
// What the command bodies need of the window shell. The GTK shell implements it on Linux;
// the test driver gives its own, windowless implementation.
#include <optional>
#include <string>
#include <vector>

#include "result.hpp"

namespace ovix {

// One file-type choice of the file-open dialog.
struct PickFilesFilter {
  std::string name;
  std::vector<std::string> extensions;  // without the dot, as the page sends them
};

class DesktopHost {
 public:
  virtual ~DesktopHost() = default;

  // Shows the native file-open dialog for several files and blocks the calling (worker) thread
  // until it closes; the dialog itself runs on the UI thread. Answers the chosen paths in the
  // dialog's order, or nullopt when the user cancelled. An error text means a chosen entry could
  // not be turned into a local path.
  virtual Result<std::optional<std::vector<std::string>>> pick_files(const std::string& title,
                                                                     const std::vector<PickFilesFilter>& filters) = 0;
};

}  // namespace ovix
