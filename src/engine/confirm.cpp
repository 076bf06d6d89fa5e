#include "engine/confirm.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <filesystem>

#include "checks/checks.hpp"
#include "platform/fd_io.hpp"
#include "platform/random.hpp"
#include "platform/regular_file.hpp"
#include "text.hpp"

namespace ovix::engine {
namespace {

double now_seconds() {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const double seconds = std::chrono::duration<double>(since_epoch).count();
  return seconds < 0 ? 0 : seconds;
}

// Stale when more than the maximum age old; an entry from the future never is, and one whose
// age is not a number always is.
bool is_stale(double issued, double now) { return !(issued > now) && !(now - issued <= kNonceMaxAgeSeconds); }

void drop_stale(std::map<std::string, double>& map, double now) {
  std::erase_if(map, [now](const auto& entry) { return is_stale(entry.second, now); });
}

std::string nonce_file_text(const std::map<std::string, double>& map) {
  Json tokens = Json::object();
  for (const auto& [token, issued] : map) tokens[token] = issued;
  return Json{{"tokens", tokens}}.dump() + "\n";
}

// The nonce file holds the tokens of the last minutes, a few kilobytes; a larger one is not read.
constexpr std::size_t kMaxNonceFileBytes = 1u << 20;

// Writes the whole text into an open descriptor and closes it; false on any error.
bool write_and_close(platform::UniqueFd file, std::string_view text) {
  const bool written = platform::write_all(file.get(), text);
  return file.close() && written;
}

// Creates the missing folders of `folder`, each readable by the user only.
void create_private_folders(const std::filesystem::path& folder) {
  if (folder.empty()) return;
  struct stat info{};
  if (::stat(folder.c_str(), &info) == 0) return;
  create_private_folders(folder.parent_path());
  ::mkdir(folder.c_str(), 0700);
}

// The nonce file itself, opened without following a link: a regular file of this user, or an
// error. A link or a file of someone else there is never read or written through.
Result<platform::UniqueFd> open_nonce_file(const std::string& path, platform::Access access) {
  auto file = platform::open_regular_file(path, platform::FinalLink::refuse, access);
  if (!file) return file;
  struct stat info{};
  if (::fstat(file->get(), &info) != 0 || info.st_uid != ::geteuid()) return fail("not a file of this user");
  return file;
}

std::map<std::string, double> read_nonces(int fd) {
  std::map<std::string, double> map;
  const auto content = platform::read_at_most(fd, kMaxNonceFileBytes);
  if (!content || !is_valid_utf8(*content)) return map;
  const auto parsed = parse_json(*content);
  if (!parsed || !parsed->is_object()) return map;
  const auto tokens = parsed->find("tokens");
  if (tokens == parsed->end() || !tokens->is_object()) return map;
  for (const auto& [token, issued] : tokens->items()) {
    if (issued.is_number() && is_token_text(token)) map[token] = issued.get<double>();
  }
  return map;
}

// A sibling no one can have prepared: "confirm-nonces.json" -> "confirm-nonces.{random}.json.tmp"
// (a name without extension gets ".{random}.json.tmp").
std::filesystem::path temp_sibling(const std::filesystem::path& path) {
  std::array<std::byte, 8> bytes{};
  platform::fill_random(bytes);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string name;
  for (const std::byte b : bytes) {
    name += kHex[std::to_integer<unsigned>(b) >> 4];
    name += kHex[std::to_integer<unsigned>(b) & 0x0F];
  }
  std::filesystem::path temp = path;
  temp.replace_extension(name + ".json.tmp");
  return temp;
}

// Writes a new file beside the path and renames it over the path; a link there is replaced,
// never followed. A temporary file that could not take the path's place is removed.
void write_nonce_file_replacing(const std::filesystem::path& path, const std::map<std::string, double>& map) {
  const std::filesystem::path temp = temp_sibling(path);
  platform::UniqueFd file(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!file) return;
  if (!write_and_close(std::move(file), nonce_file_text(map)) || ::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
  }
}

void rewrite_in_place(platform::UniqueFd file, const std::map<std::string, double>& map) {
  if (::lseek(file.get(), 0, SEEK_SET) != 0 || ::ftruncate(file.get(), 0) != 0) return;
  write_and_close(std::move(file), nonce_file_text(map));
}

bool is_lower_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

}  // namespace

void ConfirmStore::insert(std::string token) {
  std::lock_guard lock(mutex_);
  tokens_.insert(std::move(token));
}

bool ConfirmStore::take(std::string_view token) {
  if (!is_token_text(token)) return false;
  std::lock_guard lock(mutex_);
  const auto found = tokens_.find(token);
  if (found == tokens_.end()) return false;
  tokens_.erase(found);
  return true;
}

bool is_token_text(std::string_view text) {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? text[i] != '-' : !is_lower_hex(text[i])) return false;
  }
  const char variant = text[19];
  return text[14] == '4' && (variant == '8' || variant == '9' || variant == 'a' || variant == 'b');
}

std::string confirm_nonce_path() {
  if (auto configured = checks::env_text("OVIX_CONFIRM_NONCE_PATH")) {
    const std::string_view trimmed = trim_unicode(*configured);
    if (!trimmed.empty()) return std::string(trimmed);
  }
  const char* home = std::getenv("HOME");
  if (home == nullptr) home = std::getenv("USERPROFILE");
  if (home == nullptr) return ".ovix/confirm-nonces.json";
  return (std::filesystem::path(home) / ".ovix" / "confirm-nonces.json").string();
}

std::map<std::string, double> read_confirm_nonces(const std::string& path) {
  auto file = open_nonce_file(path, platform::Access::read);
  if (!file) return {};
  return read_nonces(file->get());
}

std::string ovix_issue_confirm_token(ConfirmStore& store) {
  std::string token = platform::uuid_v4();
  store.insert(token);

  const std::filesystem::path path = confirm_nonce_path();
  create_private_folders(path.parent_path());
  auto map = read_confirm_nonces(path);
  const double now = now_seconds();
  drop_stale(map, now);
  map[token] = now;
  write_nonce_file_replacing(path, map);
  return token;
}

bool consume_confirm_token(ConfirmStore& store, const Json& args) {
  std::string token;
  if (const auto found = args.find("confirmToken"); found != args.end() && found->is_string()) {
    token = found->get<std::string>();
  }
  const bool in_store = store.take(token);

  bool in_file = false;
  // Read and rewritten through one descriptor, so that what is written is the file that was read.
  if (auto file = open_nonce_file(confirm_nonce_path(), platform::Access::read_write)) {
    auto map = read_nonces(file->get());
    drop_stale(map, now_seconds());
    in_file = map.erase(token) > 0;
    rewrite_in_place(std::move(*file), map);
  }
  return in_store || in_file;
}

}  // namespace ovix::engine
