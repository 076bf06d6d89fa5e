#pragma once
// The page's local commands that need no engine.
#include <optional>
#include <string>

#include "json_args.hpp"

namespace ovix::services {

Result<std::string> ovix_preview_local_dist(const std::string& path);  // the preview address
Result<void> ovix_preview_stop(const std::optional<std::string>& path);
Result<void> ovix_reveal_path(const std::string& path);
Result<void> ovix_open_local_url(const std::string& url);
Result<void> ovix_open_https_url(const std::string& url);
Result<void> ovix_open_research_url(const std::string& url);
// The ProjectStatus answer, as its JSON text.
Result<std::string> ovix_project_status(const std::string& project_id, const std::optional<std::string>& vault_root);
Result<std::string> ovix_stage_text_note(const std::string& text, const std::optional<std::string>& filename);

}  // namespace ovix::services
