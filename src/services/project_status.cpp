// A project's people and pending proposals, read straight from the vault folder.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "checks/checks.hpp"
#include "services/services.hpp"
#include "text.hpp"

namespace ovix::services {
namespace {

namespace fs = std::filesystem;

std::optional<std::string> read_whole_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(bytes).str();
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

// The individual records of a GEDCOM text: each "0 @id@ INDI" record with the first non-empty
// "1 NAME " value of the record, its "/" surname marks removed.
std::vector<Person> scan_people(std::string_view text) {
  std::vector<Person> people;
  std::optional<Person> open;
  for (std::string_view line : split_lines(text)) {
    line = trim_end_unicode(line);

    if (line.size() >= 2 && line.starts_with("0 ")) {
      if (open) people.push_back(std::move(*open));
      open.reset();
      if (!line.starts_with("0 @")) continue;
      const std::string_view after = line.substr(3);
      const std::size_t close = after.find('@');
      if (close == std::string_view::npos || close == 0) continue;
      if (trim_unicode(after.substr(close + 1)) != "INDI") continue;
      open = Person{"@" + std::string(after.substr(0, close)) + "@", std::nullopt};
      continue;
    }
    if (open && !open->name && line.starts_with("1 NAME ")) {
      std::string value;
      for (char c : line.substr(7)) {
        if (c != '/') value += c;
      }
      const std::string_view name = trim_unicode(value);
      if (!name.empty()) open->name = std::string(name);
    }
  }
  if (open) people.push_back(std::move(*open));
  return people;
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
    if (!fs::is_regular_file(path, error)) continue;
    const auto text = read_whole_file(path);
    if (!text) continue;
    const Json proposal = Json::parse(*text, nullptr, false);
    if (!proposal.is_object()) continue;
    const auto status = proposal.find("status");
    if (status != proposal.end() && status->is_string() && status->get<std::string>() == "pending") ++pending;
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
    if (const auto text = read_whole_file(tree_file)) {
      for (auto& person : scan_people(utf8_lossy(*text))) {
        people.push_back({{"name", person.name ? Json(*person.name) : Json(nullptr)}, {"xref", person.xref}});
      }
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
