#pragma once
// The page's local commands that need no engine.
#include <atomic>
#include <cstdint>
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
// Which project's status a read is for: the project id as received and the vault folder used.
struct StatusKey {
  std::string project_id;
  std::string vault;
  bool operator==(const StatusKey&) const = default;
};
// The arguments of a status read checked, and the vault folder chosen; or the check's error.
Result<StatusKey> status_key(const std::string& project_id, const std::optional<std::string>& vault_root);
// The ProjectStatus answer, as its JSON text. The tree file is read once, in pieces, whatever its
// size. When the answer would be larger than the page reads, the error says how large the tree
// is (tree_too_large_text). Once `stop` is true the read ends early and its answer is of no use.
Result<std::string> read_project_status(const StatusKey& key, const std::atomic<bool>* stop = nullptr);
// "This tree is too large to show in this window: 5,812,345 people take 186.2 MB, and the window
// takes at most 32 MB." ("1 person takes" for one) for a reply of `reply_bytes`.
std::string tree_too_large_text(std::size_t people, std::uint64_t reply_bytes);
// status_key, then read_project_status.
Result<std::string> ovix_project_status(const std::string& project_id, const std::optional<std::string>& vault_root);
Result<std::string> ovix_stage_text_note(const std::string& text, const std::optional<std::string>& filename);

}  // namespace ovix::services
