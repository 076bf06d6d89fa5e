// Placeholder bodies of the local services; each moves to its own file when it is built.
#include "ipc/services.hpp"

namespace ovix {

Result<std::string> ovix_preview_local_dist(const std::string&) { return fail("ovix_preview_local_dist is not built yet"); }
Result<void> ovix_preview_stop(const std::optional<std::string>&) { return fail("ovix_preview_stop is not built yet"); }
Result<void> ovix_reveal_path(const std::string&) { return fail("ovix_reveal_path is not built yet"); }
Result<void> ovix_open_local_url(const std::string&) { return fail("ovix_open_local_url is not built yet"); }
Result<void> ovix_open_https_url(const std::string&) { return fail("ovix_open_https_url is not built yet"); }
Result<void> ovix_open_research_url(const std::string&) { return fail("ovix_open_research_url is not built yet"); }
Result<Json> ovix_project_status(const std::string&, const std::optional<std::string>&) {
  return fail("ovix_project_status is not built yet");
}
Result<std::string> ovix_stage_text_note(const std::string&, const std::optional<std::string>&) {
  return fail("ovix_stage_text_note is not built yet");
}

}  // namespace ovix
