// Links every command of the local services, and runs two of them, in a program that has only
// the services library (and what it links): see CMakeLists.txt beside this file.
#include <cstdio>

#include "services/pick_files.hpp"
#include "services/platform_ocr/platform_ocr.hpp"
#include "services/preview.hpp"
#include "services/services.hpp"

namespace services = ovix::services;

int main() {
  // Each command's code is pulled into the link by its address.
  const void* commands[] = {
      reinterpret_cast<const void*>(&services::ovix_preview_local_dist),
      reinterpret_cast<const void*>(&services::ovix_preview_stop),
      reinterpret_cast<const void*>(&services::ovix_reveal_path),
      reinterpret_cast<const void*>(&services::ovix_open_local_url),
      reinterpret_cast<const void*>(&services::ovix_open_https_url),
      reinterpret_cast<const void*>(&services::ovix_open_research_url),
      reinterpret_cast<const void*>(&services::ovix_project_status),
      reinterpret_cast<const void*>(&services::ovix_stage_text_note),
      reinterpret_cast<const void*>(&services::ovix_pick_files),
      reinterpret_cast<const void*>(&services::read_pick_files_opts),
      reinterpret_cast<const void*>(&services::ovix_platform_ocr),
      reinterpret_cast<const void*>(&services::read_platform_ocr_args),
      reinterpret_cast<const void*>(&services::wait_preview_ready),
  };
  for (const void* command : commands) {
    if (command == nullptr) return 1;
  }
  // The shared checks answer inside the services as they do beside the engine bridge.
  const auto note = services::ovix_stage_text_note(" ", std::nullopt);
  const auto status = services::ovix_project_status("Not-An-Id", std::nullopt);
  if (note || note.error() != "note text is empty" || status ||
      status.error() != "invalid project_id first char: Not-An-Id") {
    std::fputs("the services answered unlike themselves\n", stderr);
    return 1;
  }
  return 0;
}
