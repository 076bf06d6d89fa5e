// A project's people and pending proposals, read straight from the vault folder.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "checks/checks.hpp"
#include "platform/regular_file.hpp"
#include "services/services.hpp"
#include "text.hpp"

namespace ovix::services {
namespace {

namespace fs = std::filesystem;

// A proposal is a short JSON object; a larger file is no proposal and is not read.
constexpr std::size_t kMaxProposalBytes = 1u << 20;
// A family tree of a hundred thousand people takes some 30 MB. A larger file is taken for a
// damaged one and read as an unreadable one: no people.
constexpr std::size_t kMaxTreeFileBytes = 64u << 20;
// A line of a tree file holds a few hundred bytes at most; of a longer one, only this much is
// looked at.
constexpr std::size_t kMaxTreeLineBytes = 64u << 10;
constexpr std::size_t kTreeReadBytes = 1u << 20;

// Calls `on_line` with each line of the file, in order: split at each line feed, a carriage
// return before it dropped, cut to kMaxTreeLineBytes. The file is read piece by piece, never
// whole. False when a read fails or the file holds more than `limit` bytes.
template <class OnLine>
bool for_each_line(int fd, std::size_t limit, OnLine on_line) {
  std::vector<char> piece(kTreeReadBytes);
  std::string line;
  std::size_t total = 0;
  for (;;) {
    const ssize_t got = ::read(fd, piece.data(), piece.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    total += static_cast<std::size_t>(got);
    if (total > limit) return false;
    std::string_view rest(piece.data(), static_cast<std::size_t>(got));
    while (!rest.empty()) {
      const void* found = std::memchr(rest.data(), '\n', rest.size());
      const std::size_t length = found ? static_cast<const char*>(found) - rest.data() : rest.size();
      if (line.size() < kMaxTreeLineBytes) line.append(rest.data(), std::min(length, kMaxTreeLineBytes - line.size()));
      if (found == nullptr) break;  // the line goes on in the next piece
      if (line.ends_with('\r')) line.pop_back();
      on_line(line);
      line.clear();
      rest.remove_prefix(length + 1);
    }
  }
  // A line feed at the very end starts no further line.
  if (!line.empty()) {
    if (line.ends_with('\r')) line.pop_back();
    on_line(line);
  }
  return true;
}

// The line without the Unicode white space at its end.
std::string_view trim_end_unicode(std::string_view line) {
  std::size_t keep = 0;
  for (std::size_t pos = 0; pos < line.size();) {
    std::size_t length = 1;
    const char32_t c = decode_utf8_at(line, pos, length);
    pos += length;
    if (!is_unicode_whitespace(c)) keep = pos;
  }
  return line.substr(0, keep);
}

struct Person {
  std::string xref;
  std::optional<std::string> name;
};

// The individual records of a GEDCOM text, line by line: each "0 @id@ INDI" record with the
// first non-empty "1 NAME " value of the record, its "/" surname marks removed.
class PeopleScanner {
 public:
  void add_line(std::string_view raw) {
    const std::string text = utf8_lossy(raw);
    const std::string_view line = trim_end_unicode(text);
    if (line.size() >= 2 && line.starts_with("0 ")) {
      close();
      if (!line.starts_with("0 @")) return;
      const std::string_view after = line.substr(3);
      const std::size_t end = after.find('@');
      if (end == std::string_view::npos || end == 0) return;
      if (trim_unicode(after.substr(end + 1)) != "INDI") return;
      open_ = Person{"@" + std::string(after.substr(0, end)) + "@", std::nullopt};
      return;
    }
    if (open_ && !open_->name && line.starts_with("1 NAME ")) {
      std::string value;
      for (char c : line.substr(7)) {
        if (c != '/') value += c;
      }
      const std::string_view name = trim_unicode(value);
      if (!name.empty()) open_->name = std::string(name);
    }
  }

  std::vector<Person> finish() {
    close();
    return std::move(people_);
  }

 private:
  void close() {
    if (open_) people_.push_back(std::move(*open_));
    open_.reset();
  }

  std::vector<Person> people_;
  std::optional<Person> open_;
};

std::vector<Person> read_people(const fs::path& tree_file) {
  const auto file = platform::open_regular_file(tree_file, platform::FinalLink::follow);
  if (!file) return {};
  struct stat info {};
  if (::fstat(file->get(), &info) != 0 || static_cast<std::uint64_t>(info.st_size) > kMaxTreeFileBytes) return {};
  PeopleScanner scanner;
  if (!for_each_line(file->get(), kMaxTreeFileBytes, [&](std::string_view line) { scanner.add_line(line); })) return {};
  return scanner.finish();
}

// A proposal is pending when its file is a JSON object whose "status" is "pending".
std::size_t count_pending_proposals(const fs::path& folder) {
  std::error_code error;
  if (!fs::is_directory(folder, error)) return 0;
  fs::directory_iterator entries(folder, error);
  if (error) return 0;
  std::size_t pending = 0;
  for (auto it = fs::begin(entries); it != fs::end(entries); it.increment(error)) {
    if (error) break;
    const fs::path& path = it->path();
    if (path.extension() != ".json") continue;
    // Only regular files: a named pipe would hold the read forever.
    const auto text = platform::read_regular_file(path, platform::FinalLink::follow, kMaxProposalBytes);
    if (!text) continue;
    const auto proposal = parse_json(*text);
    if (!proposal || !proposal->is_object()) continue;
    const auto status = proposal->find("status");
    if (status != proposal->end() && status->is_string() && status->get<std::string>() == "pending") ++pending;
  }
  return pending;
}

}  // namespace

Result<Json> ovix_project_status(const std::string& project_id, const std::optional<std::string>& vault_root) {
  if (auto valid = checks::validate_project_id(project_id); !valid) return fail(std::move(valid.error()));
  std::string vault;
  const std::string_view trimmed = vault_root ? trim_unicode(*vault_root) : std::string_view();
  if (!trimmed.empty()) {
    if (auto safe = checks::validate_safe_path(trimmed); !safe) return fail(std::move(safe.error()));
    vault = std::string(trimmed);
  } else {
    vault = checks::default_vault_root();
  }

  const fs::path project = fs::path(vault) / project_id;
  const fs::path tree_file = project / "gedcom" / "truth.ged";
  std::error_code error;
  const bool has_truth = fs::is_regular_file(tree_file, error);

  Json people = Json::array();
  if (has_truth) {
    for (auto& person : read_people(tree_file)) {
      people.push_back({{"name", person.name ? Json(*person.name) : Json(nullptr)}, {"xref", person.xref}});
    }
  }

  Json status = Json::object();
  status["hasPeople"] = !people.empty();
  status["hasTruth"] = has_truth;
  status["indiCount"] = people.size();
  status["pendingProposals"] = count_pending_proposals(project / "proposals");
  status["people"] = std::move(people);
  status["projectId"] = project_id;
  status["vaultRoot"] = utf8_lossy(vault);
  return status;
}

}  // namespace ovix::services
