#include <netdb.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fmt/format.h>
#include <thread>

#include "platform/fd_io.hpp"
#include "platform/unique_fd.hpp"
#include "services/preview.hpp"
#include "text.hpp"

namespace ovix::services {
namespace {

constexpr int kAttempts = 40;
constexpr auto kPause = std::chrono::milliseconds(50);
constexpr int kProbeTimeoutMs = 400;
constexpr int kWarmupReadTimeoutMs = 800;
constexpr std::size_t kWarmupPageLimit = 4 << 20;  // the viewer page is a few kilobytes

using Socket = platform::UniqueFd;

void set_timeout(int fd, int option, int ms) {
  timeval tv{ms / 1000, static_cast<suseconds_t>(ms % 1000) * 1000};
  ::setsockopt(fd, SOL_SOCKET, option, &tv, sizeof tv);
}

// A connection to "host:port"; the send time-out also bounds the connect.
Socket connect_to(const std::string& host, int receive_ms, int send_ms) {
  const std::size_t colon = host.rfind(':');
  const std::string name = colon == std::string::npos ? host : host.substr(0, colon);
  const std::string port = colon == std::string::npos ? "80" : host.substr(colon + 1);
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(name.c_str(), port.c_str(), &hints, &found) != 0) return Socket(-1);
  int fd = -1;
  for (addrinfo* at = found; at != nullptr && fd < 0; at = at->ai_next) {
    fd = ::socket(at->ai_family, at->ai_socktype | SOCK_CLOEXEC, at->ai_protocol);
    if (fd < 0) continue;
    set_timeout(fd, SO_RCVTIMEO, receive_ms);
    set_timeout(fd, SO_SNDTIMEO, send_ms);
    if (::connect(fd, at->ai_addr, at->ai_addrlen) != 0) {
      ::close(fd);
      fd = -1;
    }
  }
  ::freeaddrinfo(found);
  return Socket(fd);
}

std::string request_text(const std::string& host, const std::string& path) {
  return fmt::format("GET {} HTTP/1.1\r\nHost: {}\r\nConnection: close\r\n\r\n", path, host);
}

// The second white-space separated word of the status line as a status code.
std::optional<std::uint16_t> status_code(std::string_view line) {
  const std::size_t first_end = line.find_first_of(" \t");
  if (first_end == std::string_view::npos) return std::nullopt;
  const std::size_t start = line.find_first_not_of(" \t", first_end);
  if (start == std::string_view::npos) return std::nullopt;
  const std::string_view word = line.substr(start, line.find_first_of(" \t", start) - start);
  if (word.empty() || word.size() > 5) return std::nullopt;
  unsigned value = 0;
  for (char c : word) {
    if (!is_ascii_digit(c)) return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

// Reads the whole answer until the server closes the connection.
std::optional<std::string> fetch_whole(const std::string& host, const std::string& path) {
  Socket socket = connect_to(host, kWarmupReadTimeoutMs, kProbeTimeoutMs);
  if (!socket || !platform::send_all(socket.get(), request_text(host, path))) return std::nullopt;
  std::string answer;
  char buffer[16384];
  while (answer.size() < kWarmupPageLimit) {
    const ssize_t got = ::recv(socket.get(), buffer, sizeof buffer, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    answer.append(buffer, static_cast<std::size_t>(got));
  }
  return answer;
}

// Loads the viewer's page once and asks for the scripts, styles and data it refers to, so
// that the browser's first load finds every file warm. Results are ignored.
void warm_up_viewer(const std::string& host, const std::string& viewer_page) {
  const auto answer = fetch_whole(host, viewer_page);
  if (!answer) return;
  const std::string text = utf8_lossy(*answer);
  const std::size_t head_end = text.find("\r\n\r\n");
  if (head_end == std::string::npos) return;
  const std::size_t body_start = head_end + 4;
  const std::string_view page =
      std::string_view(text).substr(body_start, text.find("\r\n\r\n", body_start) - body_start);
  const std::size_t slash = viewer_page.rfind('/');
  const std::string base = slash == std::string::npos ? "/tree/topola" : viewer_page.substr(0, slash);
  for (const std::string_view attribute : {"href=\"", "src=\""}) {
    std::size_t at = 0;
    while ((at = page.find(attribute, at)) != std::string_view::npos) {
      const std::size_t value_start = at + attribute.size();
      const std::size_t value_end = page.find('"', value_start);
      if (value_end == std::string_view::npos) break;
      const std::string_view value = page.substr(value_start, value_end - value_start);
      at = value_end + 1;
      if (value.size() < 2) continue;
      if (value.starts_with("./")) {
        probe_http_status(host, base + "/" + std::string(value.substr(2)));
      } else if (value.starts_with("assets/")) {
        probe_http_status(host, base + "/" + std::string(value));
      }
    }
  }
  probe_http_status(host, base + "/family.ged");
}

}  // namespace

std::optional<std::uint16_t> probe_http_status(const std::string& host, const std::string& path) {
  Socket socket = connect_to(host, kProbeTimeoutMs, kProbeTimeoutMs);
  if (!socket || !platform::send_all(socket.get(), request_text(host, path))) return std::nullopt;
  char buffer[128];
  ssize_t got;
  do {
    got = ::recv(socket.get(), buffer, sizeof buffer, 0);
  } while (got < 0 && errno == EINTR);
  if (got <= 0) return std::nullopt;
  return status_code(first_line(utf8_lossy(std::string_view(buffer, static_cast<std::size_t>(got)))));
}

Result<void> wait_preview_ready(const std::string& url) {
  constexpr std::string_view kScheme = "http://";
  if (!url.starts_with(kScheme)) return fail(fmt::format("expected http:// URL, got {}", url));
  const std::string rest = url.substr(kScheme.size());
  const std::size_t slash = rest.find('/');
  const std::string host = rest.substr(0, slash);
  std::string path = slash == std::string::npos ? "/" : rest.substr(slash);
  path = path.substr(0, path.find('?'));
  if (host.empty()) return fail(fmt::format("missing host in {}", url));

  // A family-tree page is ready only together with its data file.
  std::string tree_data = "/tree/family.ged";
  if (path.ends_with('/')) {
    tree_data = path + "family.ged";
  } else if (path.ends_with("/tree")) {
    tree_data = path + "/family.ged";
  }
  const bool needs_tree_data = path.find("/tree") != std::string::npos;
  bool ready = false;
  for (int attempt = 0; attempt < kAttempts && !ready; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(kPause);
    ready = probe_http_status(host, path) == 200 && (!needs_tree_data || probe_http_status(host, tree_data) == 200);
  }
  if (!ready) return fail(fmt::format("local preview not ready after ~2s (tried {})", url));

  std::string viewer_page = "/tree/topola/index.html";
  if (path.ends_with("/topola/")) {
    viewer_page = path + "index.html";
  } else if (path.ends_with('/')) {
    viewer_page = path + "topola/index.html";
  }
  if (probe_http_status(host, viewer_page) == 200) warm_up_viewer(host, viewer_page);
  return {};
}

}  // namespace ovix::services
