// A project's people and pending proposals, read straight from the vault folder.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include <fmt/format.h>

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
// whole; a line that lies inside one piece is handed over where it lies. False when a read fails
// or the file holds more than `limit` bytes.
template <class OnLine>
bool for_each_line(int fd, std::size_t limit, OnLine on_line) {
  std::vector<char> piece(kTreeReadBytes);
  std::string line;  // the start of a line that goes on in the next piece
  bool carried = false;
  std::size_t total = 0;
  const auto hand_over = [&](std::string_view text) {
    if (text.ends_with('\r')) text.remove_suffix(1);
    on_line(text);
  };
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
      if (found != nullptr && !carried) {
        hand_over(rest.substr(0, std::min(length, kMaxTreeLineBytes)));
      } else {
        if (line.size() < kMaxTreeLineBytes)
          line.append(rest.substr(0, std::min(length, kMaxTreeLineBytes - line.size())));
        carried = found == nullptr;  // the line goes on in the next piece
        if (carried) break;
        hand_over(line);
        line.clear();
      }
      rest.remove_prefix(length + 1);
    }
  }
  // A line feed at the very end starts no further line.
  if (carried && !line.empty()) hand_over(line);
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

bool is_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// For ASCII text, the same as the Unicode trims.
bool is_ascii_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
std::string_view trim_end_ascii(std::string_view text) {
  while (!text.empty() && is_ascii_space(text.back())) text.remove_suffix(1);
  return text;
}
std::string_view trim_ascii(std::string_view text) {
  text = trim_end_ascii(text);
  while (!text.empty() && is_ascii_space(text.front())) text.remove_prefix(1);
  return text;
}

// A JSON string as the JSON writer writes valid UTF-8: quotes, backslashes and control
// characters escaped, everything else as it is.
void append_json_string(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  std::size_t plain = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text.substr(plain, i - plain));
    plain = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
  }
  out.append(text.substr(plain));
  out += '"';
}

// The individual records of a GEDCOM text, line by line: each "0 @id@ INDI" record with the
// first non-empty "1 NAME " value of the record, its "/" surname marks removed. Only level-0
// lines and, while the open person has no name, level-1 NAME lines can change anything; the
// others are passed over unread. An ASCII line is read as it is; any other is read as UTF-8,
// each invalid sequence taken for U+FFFD, with the Unicode white space trimmed.
//
// Each person is written to `people` as the answer's JSON object {"name","xref"} as it closes,
// separated by commas: a large tree builds no list of its own.
class PeopleScanner {
 public:
  explicit PeopleScanner(std::string& people) : people_(people) {}

  void add_line(std::string_view raw) {
    const bool level0 = raw.starts_with("0 ");
    if (!level0 && !(open_ && !named_ && raw.starts_with("1 NAME "))) return;
    if (is_ascii(raw)) return read_line(trim_end_ascii(raw), trim_ascii);
    const std::string text = utf8_lossy(raw);
    read_line(trim_end_unicode(text), trim_unicode);
  }

  // Closes the last person; answers the number of people written.
  std::size_t finish() {
    close();
    return count_;
  }

 private:
  void read_line(std::string_view line, std::string_view (*trim)(std::string_view)) {
    if (line.size() >= 2 && line.starts_with("0 ")) {
      close();
      if (!line.starts_with("0 @")) return;
      const std::string_view after = line.substr(3);
      const std::size_t end = after.find('@');
      if (end == std::string_view::npos || end == 0) return;
      if (trim(after.substr(end + 1)) != "INDI") return;
      xref_.assign(line.substr(2, end + 2));  // "@id@"
      open_ = true;
      named_ = false;
      return;
    }
    if (open_ && !named_ && line.starts_with("1 NAME ")) {
      value_.assign(line.substr(7));
      std::erase(value_, '/');
      const std::string_view name = trim(value_);
      if (name.empty()) return;
      name_.assign(name);
      named_ = true;
    }
  }

  void close() {
    if (!open_) return;
    people_ += count_ == 0 ? R"({"name":)" : R"(,{"name":)";
    if (named_) {
      append_json_string(people_, name_);
    } else {
      people_ += "null";
    }
    people_ += R"(,"xref":)";
    append_json_string(people_, xref_);
    people_ += '}';
    ++count_;
    open_ = false;
  }

  std::string& people_;
  std::size_t count_ = 0;
  bool open_ = false;
  bool named_ = false;
  std::string xref_, name_, value_;  // kept from person to person: no allocation for each
};

// The people of the tree file as the JSON array's elements (without the brackets); false when
// the file cannot be read or is too large.
bool read_people(const fs::path& tree_file, std::string& people, std::size_t& count) {
  const auto file = platform::open_regular_file(tree_file, platform::FinalLink::follow);
  if (!file) return false;
  struct stat info{};
  if (::fstat(file->get(), &info) != 0 || static_cast<std::uint64_t>(info.st_size) > kMaxTreeFileBytes) return false;
  people.reserve(static_cast<std::size_t>(info.st_size) / 3);  // about what a tree's answer takes
  PeopleScanner scanner(people);
  if (!for_each_line(file->get(), kMaxTreeFileBytes, [&](std::string_view line) { scanner.add_line(line); })) {
    return false;
  }
  count = scanner.finish();
  return true;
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

Result<std::string> ovix_project_status(const std::string& project_id, const std::optional<std::string>& vault_root) {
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
  std::string people;
  std::size_t count = 0;
  if (has_truth && !read_people(tree_file, people, count)) {
    people.clear();
    count = 0;
  }
  const std::size_t pending = count_pending_proposals(project / "proposals");

  // Written as the JSON writer writes the object of sorted keys, without building it: for a
  // large tree the object would cost more than the scan.
  std::string out;
  out.reserve(160 + vault.size() + people.size());
  out += fmt::format(R"({{"hasPeople":{},"hasTruth":{},"indiCount":{},"pendingProposals":{},"people":[)", count > 0,
                     has_truth, count, pending);
  out += people;
  out += R"(],"projectId":)";
  append_json_string(out, project_id);
  out += R"(,"vaultRoot":)";
  append_json_string(out, utf8_lossy(vault));
  out += '}';
  return out;
}

}  // namespace ovix::services
