// A project's people and pending proposals, read straight from the vault folder.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

#include <fmt/format.h>

#include "checks/checks.hpp"
#include "platform/regular_file.hpp"
#include "reply_limit.hpp"
#include "services/services.hpp"
#include "text.hpp"

namespace ovix::services {
namespace {

namespace fs = std::filesystem;

// A proposal is a short JSON object; a larger file is no proposal and is not read.
constexpr std::size_t kMaxProposalBytes = 1u << 20;
// The tree file is read in pieces of this size, whatever its size.
constexpr std::size_t kTreeReadBytes = 1u << 20;

bool is_ascii_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The text without the Unicode white space at its end.
std::string_view trim_end_unicode(std::string_view text) {
  while (!text.empty()) {
    const auto last = static_cast<unsigned char>(text.back());
    if (last < 0x80) {
      if (!is_ascii_space(static_cast<char>(last))) break;
      text.remove_suffix(1);
      continue;
    }
    // The start of the last character: at most three continuation bytes before it.
    std::size_t start = text.size() - 1;
    while (start > 0 && text.size() - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    std::size_t length = 0;
    const char32_t c = decode_utf8_at(text, start, length);
    if (start + length != text.size() || !is_unicode_whitespace(c)) break;
    text.remove_suffix(length);
  }
  return text;
}

// Whether any of the eight bytes of `word` is a control character, '"' or '\\': a byte that JSON
// escapes. A word holds a byte below n (n at most 0x80) exactly when (w - n * 0x0101...) & ~w &
// 0x8080... is not zero.
bool needs_escape(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHigh = 0x8080808080808080u;
  const auto below = [](std::uint64_t w, std::uint64_t n) { return (w - kOnes * n) & ~w & kHigh; };
  return (below(word, 0x20) | below(word ^ (kOnes * '"'), 1) | below(word ^ (kOnes * '\\'), 1)) != 0;
}

// A JSON string as the JSON writer writes valid UTF-8: quotes, backslashes and control
// characters escaped, everything else as it is.
void append_json_string(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  std::size_t plain = 0;
  for (std::size_t i = 0; i < text.size();) {
    // Eight plain bytes at a time; a word that holds one to escape is looked at byte by byte.
    if (std::uint64_t word = 0; i + sizeof word <= text.size()) {
      std::memcpy(&word, text.data() + i, sizeof word);
      if (!needs_escape(word)) {
        i += sizeof word;
        continue;
      }
    }
    const auto c = static_cast<unsigned char>(text[i++]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text.substr(plain, i - 1 - plain));
    plain = i;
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

// Whether a text cut from the file is UTF-8, piece by piece: a character may be cut between two
// pieces.
class Utf8Pieces {
 public:
  // False once the text read so far is not UTF-8.
  bool take(std::string_view piece) {
    if (pending_size_ > 0) {
      const std::size_t need = sequence_length(static_cast<unsigned char>(pending_[0]));
      const std::size_t more = std::min(need - pending_size_, piece.size());
      std::memcpy(pending_ + pending_size_, piece.data(), more);
      pending_size_ += more;
      piece.remove_prefix(more);
      if (pending_size_ < need) return true;
      if (utf8_valid_prefix(std::string_view(pending_, need)) != need) return false;
      pending_size_ = 0;
    }
    const std::size_t valid = utf8_valid_prefix(piece);
    if (valid == piece.size()) return true;
    // Only a character cut by the end of the piece may still be completed by the next one.
    const std::size_t rest = piece.size() - valid;
    if (rest >= sequence_length(static_cast<unsigned char>(piece[valid]))) return false;
    std::memcpy(pending_, piece.data() + valid, rest);
    pending_size_ = rest;
    return true;
  }
  // False when the text ended inside a character.
  bool finish() const { return pending_size_ == 0; }

 private:
  // The length of the sequence that a lead byte begins; 1 for a byte that begins none (which
  // is then invalid wherever it stands).
  static std::size_t sequence_length(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 1;
  }
  char pending_[4] = {};
  std::size_t pending_size_ = 0;
};

// The individual records of a GEDCOM text: each "0 @id@ INDI" record with the first non-empty
// "1 NAME " value of the record, its "/" surname marks removed. Only level-0 lines and, while the
// open person has no name, level-1 NAME lines can change anything: every other line is passed
// over without being held, however long it is, and a line that matters is held whole.
//
// Each person is written as the answer's JSON object {"name","xref"} as it closes, separated by
// commas, while the list stays within the answer's bound; past it the people are only counted,
// with the bytes their list would take.
class PeopleScanner {
 public:
  void add_piece(std::string_view piece) {
    if (skipping_) {
      const void* end = std::memchr(piece.data(), '\n', piece.size());
      if (end == nullptr) return;
      skipping_ = false;
      piece.remove_prefix(static_cast<const char*>(end) - piece.data() + 1);
    }
    if (!line_.empty()) {
      const void* end = std::memchr(piece.data(), '\n', piece.size());
      const std::size_t length = end ? static_cast<const char*>(end) - piece.data() : piece.size();
      line_.append(piece.substr(0, length));
      if (end == nullptr) {
        // Held only for as long as it may matter.
        if (!may_matter(line_)) {
          line_.clear();
          skipping_ = true;
        }
        return;
      }
      add_line(line_);
      line_.clear();
      piece.remove_prefix(length + 1);
    }
    while (!piece.empty()) {
      const void* end = std::memchr(piece.data(), '\n', piece.size());
      if (end == nullptr) {
        // The line goes on in the next piece.
        if (may_matter(piece)) {
          line_.assign(piece);
        } else {
          skipping_ = true;
        }
        return;
      }
      const std::size_t length = static_cast<const char*>(end) - piece.data();
      if (length > 0 && may_change(piece[0])) add_line(piece.substr(0, length));
      piece.remove_prefix(length + 1);
    }
  }

  // After the last piece: the last line (without a line feed after it) and the last person.
  void finish() {
    if (!line_.empty()) add_line(line_);
    line_.clear();
    close();
  }

  // Room for the list of a tree file of `file_bytes`, about what a tree's list takes (pages that
  // are never written take no memory).
  void expect(std::uint64_t file_bytes) { people_.reserve(std::min<std::uint64_t>(file_bytes / 3, kMaxAnswerBytes)); }

  std::size_t count() const { return count_; }
  // The people's JSON objects, comma-separated: whole while people_bytes() is at most
  // kMaxAnswerBytes, past that nothing. Taken once, after finish().
  std::string take_people() { return std::move(people_); }
  std::uint64_t people_bytes() const { return people_bytes_; }

 private:
  // Whether a line that begins with this byte can change anything: most lines cannot.
  bool may_change(char first) const { return first == '0' || (first == '1' && open_ && !named_); }

  // Whether a line that begins so can change anything (or may still turn out to).
  bool may_matter(std::string_view start) const {
    const auto begins = [&](std::string_view prefix) {
      return start.size() >= prefix.size() ? start.starts_with(prefix) : prefix.starts_with(start);
    };
    return begins("0 ") || (open_ && !named_ && begins("1 NAME "));
  }

  void add_line(std::string_view raw) {
    if (raw.empty() || !may_change(raw[0])) return;
    if (raw.ends_with('\r')) raw.remove_suffix(1);
    const std::string_view line = trim_end_unicode(raw);
    if (line.size() >= 2 && line.starts_with("0 ")) {
      close();
      if (!line.starts_with("0 @")) return;
      const std::string_view after = line.substr(3);
      const std::size_t end = after.find('@');
      if (end == std::string_view::npos || end == 0) return;
      const std::string_view kind = after.substr(end + 1);
      if (kind != " INDI" && trim_unicode(kind) != "INDI") return;
      xref_.assign(line.substr(2, end + 2));  // "@id@"
      open_ = true;
      named_ = false;
      return;
    }
    if (open_ && !named_ && line.starts_with("1 NAME ")) {
      name_.assign(line.substr(7));
      std::erase(name_, '/');
      if (name_.empty()) return;
      // Mostly a name begins and ends with a character that is plainly no white space.
      const auto plain = [](char c) { return static_cast<unsigned char>(c) < 0x80 && !is_ascii_space(c); };
      if (!plain(name_.front()) || !plain(name_.back())) {
        const std::string_view name = trim_unicode(name_);
        if (name.empty()) return;
        name_.erase(static_cast<std::size_t>(name.data() + name.size() - name_.data()));
        name_.erase(0, static_cast<std::size_t>(name.data() - name_.data()));
      }
      named_ = true;
    }
  }

  void write_person(std::string& out) const {
    out += count_ == 0 ? R"({"name":)" : R"(,{"name":)";
    if (named_) {
      append_json_string(out, name_);
    } else {
      out += "null";
    }
    out += R"(,"xref":)";
    append_json_string(out, xref_);
    out += '}';
  }

  void close() {
    if (!open_) return;
    open_ = false;
    if (people_bytes_ <= kMaxAnswerBytes) {
      const std::size_t before = people_.size();
      write_person(people_);
      people_bytes_ += people_.size() - before;
      if (people_bytes_ > kMaxAnswerBytes) people_ = std::string();  // too many to show: counted from here on
    } else {
      person_.clear();
      write_person(person_);
      people_bytes_ += person_.size();
    }
    ++count_;
  }

  std::string people_;
  std::uint64_t people_bytes_ = 0;
  std::size_t count_ = 0;
  bool open_ = false;
  bool named_ = false;
  bool skipping_ = false;             // within a line that changes nothing, up to its line feed
  std::string line_;                  // the start of a line that may matter and goes on in the next piece
  std::string xref_, name_, person_;  // kept from person to person: no allocation for each
};

// Reads the tree file into the scanner. False when the file cannot be read or is not UTF-8 (the
// people are then none), or when the read was stopped.
bool read_people(const fs::path& tree_file, PeopleScanner& scanner, const std::atomic<bool>* stop) {
  const auto file = platform::open_regular_file(tree_file, platform::FinalLink::follow);
  if (!file) return false;
  struct stat info{};
  if (::fstat(file->get(), &info) == 0) scanner.expect(static_cast<std::uint64_t>(info.st_size));
  std::vector<char> piece(kTreeReadBytes);
  Utf8Pieces utf8;
  for (;;) {
    if (stop != nullptr && stop->load(std::memory_order_relaxed)) return false;
    const ssize_t got = ::read(file->get(), piece.data(), piece.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    const std::string_view text(piece.data(), static_cast<std::size_t>(got));
    if (!utf8.take(text)) return false;
    scanner.add_piece(text);
  }
  if (!utf8.finish()) return false;
  scanner.finish();
  return true;
}

// A proposal is pending when its file is a JSON object whose "status" is "pending".
std::size_t count_pending_proposals(const fs::path& folder, const std::atomic<bool>* stop) {
  std::error_code error;
  if (!fs::is_directory(folder, error)) return 0;
  fs::directory_iterator entries(folder, error);
  if (error) return 0;
  std::size_t pending = 0;
  for (auto it = fs::begin(entries); it != fs::end(entries); it.increment(error)) {
    if (error || (stop != nullptr && stop->load(std::memory_order_relaxed))) break;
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

// 5812345 as "5,812,345".
std::string grouped(std::size_t number) {
  const std::string digits = std::to_string(number);
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text;
}

}  // namespace

Result<StatusKey> status_key(const std::string& project_id, const std::optional<std::string>& vault_root) {
  if (auto valid = checks::validate_project_id(project_id); !valid) return fail(std::move(valid.error()));
  const std::string_view trimmed = vault_root ? trim_unicode(*vault_root) : std::string_view();
  if (trimmed.empty()) return StatusKey{project_id, checks::default_vault_root()};
  if (auto safe = checks::validate_safe_path(trimmed); !safe) return fail(std::move(safe.error()));
  return StatusKey{project_id, std::string(trimmed)};
}

std::string tree_too_large_text(std::size_t people, std::uint64_t reply_bytes) {
  constexpr std::string_view kLine =
      "This tree is too large to show in this window: {} {} {} MB, and the window takes at most {} MB.";
  return fmt::format(kLine, grouped(people), people == 1 ? "person takes" : "people take",
                     megabytes_rounded_up(reply_bytes), megabytes_rounded_down(kMaxReplyBytes));
}

Result<std::string> read_project_status(const StatusKey& key, const std::atomic<bool>* stop) {
  const fs::path project = fs::path(key.vault) / key.project_id;
  const fs::path tree_file = project / "gedcom" / "truth.ged";
  std::error_code error;
  const bool has_truth = fs::is_regular_file(tree_file, error);
  PeopleScanner scanner;
  const bool read = has_truth && read_people(tree_file, scanner, stop);
  const std::size_t pending = count_pending_proposals(project / "proposals", stop);
  if (stop != nullptr && stop->load(std::memory_order_relaxed)) return fail("status read stopped");
  const std::size_t count = read ? scanner.count() : 0;

  // Written as the JSON writer writes the object of sorted keys, without building it: for a
  // large tree the object would cost more than the scan.
  std::string head = fmt::format(R"({{"hasPeople":{},"hasTruth":{},"indiCount":{},"pendingProposals":{},"people":[)",
                                 count > 0, has_truth, count, pending);
  std::string tail = R"(],"projectId":)";
  append_json_string(tail, key.project_id);
  tail += R"(,"vaultRoot":)";
  append_json_string(tail, utf8_lossy(key.vault));
  tail += '}';
  const std::uint64_t people_bytes = read ? scanner.people_bytes() : 0;
  const std::uint64_t bytes = head.size() + people_bytes + tail.size();
  if (bytes > kMaxAnswerBytes) return fail(tree_too_large_text(count, reply_bytes_for_answer(bytes)));

  // Built around the people's list where it lies: a copy of a large list would cost its whole
  // size in fresh pages.
  std::string out = read ? scanner.take_people() : std::string();
  out.reserve(bytes);
  out.insert(0, head);
  out += tail;
  return out;
}

Result<std::string> ovix_project_status(const std::string& project_id, const std::optional<std::string>& vault_root) {
  auto key = status_key(project_id, vault_root);
  if (!key) return fail(std::move(key.error()));
  return read_project_status(*key);
}

}  // namespace ovix::services
