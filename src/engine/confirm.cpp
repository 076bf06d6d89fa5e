#include "engine/confirm.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "checks/checks.hpp"
#include "platform/fd_io.hpp"
#include "platform/paths.hpp"
#include "platform/random.hpp"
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

// Writes the whole text into an open descriptor and closes it; false on any error.
bool write_and_close(int fd, std::string_view text) {
  const bool written = platform::write_all(fd, text);
  return ::close(fd) == 0 && written;
}

// Creates the missing folders of `folder`, each readable by the user only.
void create_private_folders(const std::filesystem::path& folder) {
  if (folder.empty()) return;
  struct stat info {};
  if (::stat(folder.c_str(), &info) == 0) return;
  create_private_folders(folder.parent_path());
  ::mkdir(folder.c_str(), 0700);
}

// "confirm-nonces.json" -> "confirm-nonces.json.tmp"; a name without extension gets ".json.tmp".
std::filesystem::path temp_sibling(const std::filesystem::path& path) {
  std::filesystem::path temp = path;
  temp.replace_extension("json.tmp");
  return temp;
}

void write_nonce_file_replacing(const std::filesystem::path& path, const std::map<std::string, double>& map) {
  const std::filesystem::path temp = temp_sibling(path);
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return;
  ::fchmod(fd, 0600);  // a temporary file left behind earlier keeps its own mode otherwise
  if (!write_and_close(fd, nonce_file_text(map))) return;
  ::rename(temp.c_str(), path.c_str());
}

void write_nonce_file_in_place(const std::filesystem::path& path, const std::map<std::string, double>& map) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd >= 0) write_and_close(fd, nonce_file_text(map));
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
  std::map<std::string, double> map;
  std::ifstream in(path, std::ios::binary);
  if (!in) return map;
  std::ostringstream text;
  text << in.rdbuf();
  const std::string content = text.str();
  if (!is_valid_utf8(content)) return map;
  const Json parsed = Json::parse(content, nullptr, false);
  if (!parsed.is_object()) return map;
  const auto tokens = parsed.find("tokens");
  if (tokens == parsed.end() || !tokens->is_object()) return map;
  for (const auto& [token, issued] : tokens->items()) {
    if (issued.is_number() && is_token_text(token)) map[token] = issued.get<double>();
  }
  return map;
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
  const std::string path = confirm_nonce_path();
  if (platform::is_regular_file(path)) {
    auto map = read_confirm_nonces(path);
    drop_stale(map, now_seconds());
    in_file = map.erase(token) > 0;
    write_nonce_file_in_place(path, map);
  }
  return in_store || in_file;
}

}  // namespace ovix::engine
