#pragma once
#include <optional>
#include <string>
#include <vector>

#include "host.hpp"
#include "json_args.hpp"

namespace ovix::services {

struct PickFilesOpts {
  std::optional<std::string> title;
  std::optional<std::vector<PickFilesFilter>> filters;
};

// Reads `opts` (object or array form); the error is the reader's text.
Result<PickFilesOpts> read_pick_files_opts(const Json& value);

Result<std::vector<std::string>> ovix_pick_files(DesktopHost& host, std::optional<PickFilesOpts> opts);

}  // namespace ovix::services
