// The local preview server: one loopback HTTP server per served folder, answering one request
// per connection with a file of that folder.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <deque>
#include <fmt/format.h>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "checks/checks.hpp"
#include "platform/fd_io.hpp"
#include "platform/paths.hpp"
#include "services/preview.hpp"
#include "services/services.hpp"
#include "text.hpp"

namespace ovix::services {
namespace {

constexpr int kAcceptPollMs = 20;     // a stop takes effect within one turn
constexpr int kReceiveTimeoutS = 10;  // a client that sends nothing is dropped after this
constexpr int kSendTimeoutS = 30;
constexpr std::size_t kRequestLimit = 4096;
constexpr std::size_t kThreadStack = 256 * 1024;

struct PreviewServer {
  std::string url;
  std::shared_ptr<std::atomic<bool>> stop;
};

struct PreviewRegistry {
  std::mutex mutex;
  std::map<std::string, PreviewServer> servers;  // by canonical folder path
};

PreviewRegistry& registry() {
  static PreviewRegistry instance;
  return instance;
}

// What every thread of one server shares, never changed after the start.
struct ServedFolder {
  std::string root;                // canonical path
  std::string host_ip, host_name;  // "127.0.0.1:{port}", "localhost:{port}"
};

std::string os_error() { return std::strerror(errno); }

// ---- one request --------------------------------------------------------------------------

struct ContentType {
  std::string_view extension;
  std::string_view type;
};
constexpr ContentType kContentTypes[] = {
    {"html", "text/html; charset=utf-8"},
    {"htm", "text/html; charset=utf-8"},
    {"js", "application/javascript"},
    {"css", "text/css"},
    {"json", "application/json"},
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"svg", "image/svg+xml"},
    {"woff", "font/woff"},
    {"woff2", "font/woff2"},
    {"ged", "text/plain; charset=utf-8"},
};
constexpr std::string_view kDefaultContentType = "application/octet-stream";

std::string ascii_lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

std::string_view content_type_for(std::string_view path) {
  const std::string_view name = path.substr(path.rfind('/') + 1);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return kDefaultContentType;
  const std::string extension = ascii_lower(name.substr(dot + 1));
  for (const auto& entry : kContentTypes) {
    if (entry.extension == extension) return entry.type;
  }
  return kDefaultContentType;
}

// "%" and two hexadecimal digits (or "+" and one, as an unsigned number may be written)
// become that byte; any other "%" stays. "+" stays "+".
std::string percent_decode(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const char a = text[i + 1], b = text[i + 2];
      int value = -1;
      if (a == '+' && hex_digit_value(b) >= 0) {
        value = hex_digit_value(b);
      } else if (hex_digit_value(a) >= 0 && hex_digit_value(b) >= 0) {
        value = hex_digit_value(a) * 16 + hex_digit_value(b);
      }
      if (value >= 0) {
        bytes += static_cast<char>(value);
        i += 2;
        continue;
      }
    }
    bytes += text[i];
  }
  return bytes;
}

bool is_plain_path_byte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("-._~/!$&'()*+,;=:@").find(static_cast<char>(c)) != std::string_view::npos;
}

// A query as received may hold anything but white space; in a header only visible ASCII.
bool is_plain_query_byte(unsigned char c) { return c > 0x20 && c < 0x7F; }

// Every byte of `text` that is not plain escaped as "%XX", for the Location of a redirect.
std::string percent_encode(std::string_view text, bool (*plain)(unsigned char)) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (plain(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

std::string_view reason_for(int status) {
  switch (status) {
    case 200: return "OK";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 421: return "Misdirected Request";
  }
  return "Error";
}

std::string response_head(int status, std::string_view type, std::size_t length, std::string_view extra = {}) {
  return fmt::format(
      "HTTP/1.1 {} {}\r\nContent-Type: {}\r\nContent-Length: {}\r\nConnection: close\r\nCache-Control: no-store\r\n{}\r\n",
      status, reason_for(status), type, length, extra);
}

void write_response(int fd, int status, std::string_view type, std::string_view body, std::string_view extra = {}) {
  if (platform::send_all(fd, response_head(status, type, body.size(), extra), body.empty() ? 0 : MSG_MORE))
    platform::send_all(fd, body, 0);
}

// The head, then the file's bytes straight from the file. A failed write (the client went
// away; SIGPIPE is blocked on the connection threads) ends the answer.
void write_file_response(int fd, int file, std::size_t size, std::string_view type) {
  if (!platform::send_all(fd, response_head(200, type, size), size == 0 ? 0 : MSG_MORE)) return;
  off_t offset = 0;
  while (static_cast<std::size_t>(offset) < size) {
    const ssize_t sent = ::sendfile(fd, file, &offset, size - static_cast<std::size_t>(offset));
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return;
  }
}

void write_error(int fd, int status, std::string_view body) { write_response(fd, status, "text/plain", body); }

// Reads the request head: until its blank line, the size limit, the end of the stream or the
// receive time-out.
std::string read_request(int fd) {
  std::string request;
  char buffer[kRequestLimit];
  while (request.size() < kRequestLimit && request.find("\r\n\r\n") == std::string::npos &&
         request.find("\n\n") == std::string::npos) {
    const ssize_t got = ::recv(fd, buffer, kRequestLimit - request.size(), 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    request.append(buffer, static_cast<std::size_t>(got));
  }
  return request;
}

std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// The words of a line, split at Unicode white space (a CR inside the line included).
std::vector<std::string_view> split_words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t word_start = std::string_view::npos;
  for (std::size_t pos = 0; pos < line.size();) {
    std::size_t length = 1;
    const bool blank = is_unicode_whitespace(decode_utf8_at(line, pos, length));
    if (blank && word_start != std::string_view::npos) {
      words.push_back(line.substr(word_start, pos - word_start));
      word_start = std::string_view::npos;
    } else if (!blank && word_start == std::string_view::npos) {
      word_start = pos;
    }
    pos += length;
  }
  if (word_start != std::string_view::npos) words.push_back(line.substr(word_start));
  return words;
}

std::string_view trim_ascii(std::string_view text) {
  const std::size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(" \t") - start + 1);
}

// The request's Host must be this server's own loopback address and port, so that a page of
// another site cannot reach the preview through a name that it controls.
bool host_is_own(const std::vector<std::string_view>& lines, const ServedFolder& folder) {
  std::optional<std::string> host;
  for (std::size_t i = 1; i < lines.size() && !lines[i].empty(); ++i) {
    const std::size_t colon = lines[i].find(':');
    if (colon == std::string_view::npos || ascii_lower(lines[i].substr(0, colon)) != "host") continue;
    if (host) return false;  // two Host fields
    host = ascii_lower(trim_ascii(lines[i].substr(colon + 1)));
  }
  return host && (*host == folder.host_ip || *host == folder.host_name);
}

bool inside(const std::string& path, const std::string& root) {
  return path == root || (path.size() > root.size() && path.starts_with(root) && path[root.size()] == '/') ||
         root == "/";
}

void serve_request(int fd, const ServedFolder& folder) {
  const std::string raw = read_request(fd);
  if (raw.empty()) return;
  const std::string text = utf8_lossy(raw);
  const auto lines = split_lines(text);
  const std::string_view request_line = lines.empty() ? std::string_view() : lines[0];

  if (!host_is_own(lines, folder)) return write_error(fd, 421, "misdirected request");

  // The request target is the second word of the request line; every method is answered alike.
  std::string_view target = "/";
  if (const auto words = split_words(request_line); words.size() >= 2) target = words[1];
  const std::size_t query_start = target.find('?');
  const std::string_view query =
      query_start == std::string_view::npos ? std::string_view() : target.substr(query_start);
  target = target.substr(0, query_start);

  std::string relative = utf8_lossy(percent_decode(target));
  if (relative.find('\0') != std::string::npos) return write_error(fd, 400, "bad path");
  const std::size_t first = relative.find_first_not_of('/');
  relative.erase(0, first == std::string::npos ? relative.size() : first);
  // A folder named without its trailing slash is sent to the slash form; when the index name
  // was added, the target already had that form.
  const bool may_redirect = !relative.empty() && !relative.ends_with('/');
  const std::string asked = relative;
  if (!may_redirect) relative += "index.html";
  if (relative.find("..") != std::string::npos) return write_error(fd, 400, "bad path");

  auto canonical = platform::canonical_path(folder.root + "/" + relative);
  if (!canonical) return write_error(fd, 404, "not found");
  // The one rule that keeps every file outside the folder unreachable, whatever the target
  // held: escaped separators, absolute paths, links that lead out.
  if (!inside(*canonical, folder.root)) return write_error(fd, 403, "forbidden");

  // Non-blocking, so that a named pipe in the folder cannot hold the thread; the checked path
  // holds no link, so a link put there meanwhile is refused.
  const int file = ::open(canonical->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  if (file < 0) return;  // unreadable: the connection closes without an answer
  struct stat info {};
  if (::fstat(file, &info) == 0) {
    if (S_ISDIR(info.st_mode) && may_redirect) {
      const std::string location =
          "/" + percent_encode(asked, is_plain_path_byte) + "/" + percent_encode(query, is_plain_query_byte);
      write_response(fd, 302, "text/plain", "moved", fmt::format("Location: {}\r\n", location));
    } else if (S_ISREG(info.st_mode)) {
      write_file_response(fd, file, static_cast<std::size_t>(info.st_size), content_type_for(*canonical));
    }
  }
  ::close(file);
}

// ---- threads -------------------------------------------------------------------------------

// A server's connection threads. Each accepted connection is served at once by a thread of its
// own; a thread that has finished its connection waits a moment for the next one before it
// ends, so that a burst of connections does not pay for a new thread each time.
struct Server {
  ServedFolder folder;
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<int> handed;  // connections given to waiting threads
  std::size_t waiting = 0;
};

constexpr auto kThreadLinger = std::chrono::seconds(1);

struct ConnectionStart {
  int fd;
  std::shared_ptr<Server> server;
};

struct AcceptStart {
  int listener;
  std::shared_ptr<std::atomic<bool>> stop;
  std::shared_ptr<Server> server;
};

void set_timeout(int fd, int option, int seconds) {
  timeval tv{seconds, 0};
  ::setsockopt(fd, SOL_SOCKET, option, &tv, sizeof tv);
}

void serve_connection(int fd, const ServedFolder& folder) {
  set_timeout(fd, SO_RCVTIMEO, kReceiveTimeoutS);
  set_timeout(fd, SO_SNDTIMEO, kSendTimeoutS);
  serve_request(fd, folder);
  // Let the client read the whole answer: end our side, drop what it sent beyond the head.
  ::shutdown(fd, SHUT_WR);
  char discard[4096];
  while (::recv(fd, discard, sizeof discard, MSG_DONTWAIT) > 0) {
  }
  ::close(fd);
}

// A write into a connection that the client closed raises SIGPIPE for the writing thread;
// the connection threads keep it blocked (inherited from the accept thread) and drop it here.
void block_sigpipe() {
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  ::pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
}

void discard_pending_sigpipe() {
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  sigset_t pending;
  if (::sigpending(&pending) != 0 || !sigismember(&pending, SIGPIPE)) return;
  const timespec now{0, 0};
  ::sigtimedwait(&pipe, nullptr, &now);
}

void* connection_thread(void* raw) {
  std::unique_ptr<ConnectionStart> start(static_cast<ConnectionStart*>(raw));
  ::pthread_setname_np(::pthread_self(), "ovix-preview-rq");
  Server& server = *start->server;
  int fd = start->fd;
  for (;;) {
    serve_connection(fd, server.folder);
    discard_pending_sigpipe();
    std::unique_lock lock(server.mutex);
    ++server.waiting;
    const bool handed = server.wake.wait_for(lock, kThreadLinger, [&] { return !server.handed.empty(); });
    --server.waiting;
    if (!handed) return nullptr;
    fd = server.handed.front();
    server.handed.pop_front();
  }
}

// Starts a detached thread; false (and nothing started) when the system refuses.
bool start_detached(void* (*body)(void*), void* data, std::string* error = nullptr) {
  pthread_attr_t attributes;
  if (::pthread_attr_init(&attributes) != 0) return false;
  ::pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  ::pthread_attr_setstacksize(&attributes, kThreadStack);
  pthread_t thread;
  const int rc = ::pthread_create(&thread, &attributes, body, data);
  ::pthread_attr_destroy(&attributes);
  if (rc != 0 && error != nullptr) *error = std::strerror(rc);
  return rc == 0;
}

// Gives the connection to a waiting thread, or starts a thread for it. A thread that cannot
// be started only costs this connection.
void dispatch_connection(const std::shared_ptr<Server>& server, int fd) {
  {
    std::lock_guard lock(server->mutex);
    if (server->waiting > server->handed.size()) {
      server->handed.push_back(fd);
      server->wake.notify_one();
      return;
    }
  }
  auto* connection = new ConnectionStart{fd, server};
  if (!start_detached(connection_thread, connection)) {
    delete connection;
    ::close(fd);
  }
}

// Errors of accept that concern one connection or a passing shortage, not the listener.
bool is_passing_accept_error(int error) {
  switch (error) {
    case EAGAIN:
    case EINTR:
    case ECONNABORTED:
    case EPROTO:
    case EPERM:
    case EMFILE:
    case ENFILE:
    case ENOBUFS:
    case ENOMEM:
    case ENETDOWN:
    case ENOPROTOOPT:
    case EHOSTDOWN:
    case ENONET:
    case EHOSTUNREACH:
    case ENETUNREACH: return true;
  }
  return false;
}

void* accept_thread(void* raw) {
  std::unique_ptr<AcceptStart> start(static_cast<AcceptStart*>(raw));
  ::pthread_setname_np(::pthread_self(), "ovix-local-prev");
  block_sigpipe();
  while (!start->stop->load()) {
    pollfd waiting{start->listener, POLLIN, 0};
    if (::poll(&waiting, 1, kAcceptPollMs) <= 0) continue;
    while (!start->stop->load()) {
      const int fd = ::accept4(start->listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) {
        if (is_passing_accept_error(errno)) {
          if (errno != EAGAIN && errno != EINTR && errno != ECONNABORTED) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kAcceptPollMs));
          }
          break;
        }
        start->stop->store(true);
        break;
      }
      dispatch_connection(start->server, fd);
    }
  }
  ::close(start->listener);
  return nullptr;
}

struct Listener {
  int fd = -1;
  ~Listener() {
    if (fd >= 0) ::close(fd);
  }
};

Result<std::string> start_server(const std::string& root, std::shared_ptr<std::atomic<bool>> stop) {
  Listener listener;
  listener.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (listener.fd < 0) return fail(fmt::format("bind local preview failed: {}", os_error()));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  if (::bind(listener.fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener.fd, SOMAXCONN) != 0) {
    return fail(fmt::format("bind local preview failed: {}", os_error()));
  }
  socklen_t length = sizeof address;
  if (::getsockname(listener.fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return fail(fmt::format("local addr: {}", os_error()));
  }
  const unsigned port = ntohs(address.sin_port);
  auto server = std::make_shared<Server>();
  server->folder = ServedFolder{root, fmt::format("127.0.0.1:{}", port), fmt::format("localhost:{}", port)};
  auto* start = new AcceptStart{listener.fd, std::move(stop), std::move(server)};
  std::string error;
  if (!start_detached(accept_thread, start, &error)) {
    delete start;
    return fail(fmt::format("spawn preview thread: {}", error));
  }
  listener.fd = -1;  // owned by the accept thread now

  const bool tree_page = platform::is_regular_file(root + "/tree/index.html");
  const bool viewer_page = !tree_page && platform::is_regular_file(root + "/tree/topola/index.html");
  return fmt::format("http://127.0.0.1:{}/{}", port, tree_page ? "tree/" : viewer_page ? "tree/topola/" : "");
}

bool has_preview_shape(const std::string& root) {
  return root.substr(root.rfind('/') + 1) == "dist" || platform::is_directory(root + "/tree") ||
         platform::is_regular_file(root + "/index.html");
}

}  // namespace

Result<std::string> ovix_preview_local_dist(const std::string& path) {
  if (auto safe = checks::validate_safe_path(path); !safe) return fail(std::move(safe.error()));
  auto canonical = platform::canonical_path(path);
  if (!canonical) return fail(fmt::format("dist path not found: {}", canonical.error()));
  const std::string root = *canonical;
  if (!platform::is_directory(root)) return fail(fmt::format("dist path is not a directory: {}", root));
  if (!has_preview_shape(root)) return fail(fmt::format("expected share/dist directory (got {})", root));
  const std::string key = utf8_lossy(root);

  auto& servers = registry();
  std::optional<std::string> running;
  {
    std::lock_guard lock(servers.mutex);
    const auto found = servers.servers.find(key);
    if (found != servers.servers.end() && !found->second.stop->load()) running = found->second.url;
  }
  if (!running) {
    auto stop = std::make_shared<std::atomic<bool>>(false);
    auto url = start_server(root, stop);
    if (!url) return fail(std::move(url.error()));
    std::lock_guard lock(servers.mutex);
    const auto found = servers.servers.find(key);
    if (found != servers.servers.end() && !found->second.stop->load()) {
      stop->exchange(true);  // another call registered this folder meanwhile: use its server
      running = found->second.url;
    } else {
      servers.servers.insert_or_assign(key, PreviewServer{*url, stop});
      running = *url;
    }
  }
  if (auto ready = wait_preview_ready(*running); !ready) return fail(std::move(ready.error()));
  return *running;
}

Result<void> ovix_preview_stop(const std::optional<std::string>& path) {
  auto& servers = registry();
  std::lock_guard lock(servers.mutex);
  if (!path) {
    for (auto& [key, server] : servers.servers) server.stop->exchange(true);
    servers.servers.clear();
    return {};
  }
  if (auto safe = checks::validate_safe_path(*path); !safe) return fail(std::move(safe.error()));
  const auto canonical = platform::canonical_path(*path);
  const std::string key = canonical ? utf8_lossy(*canonical) : *path;
  if (const auto found = servers.servers.find(key); found != servers.servers.end()) {
    found->second.stop->exchange(true);
    servers.servers.erase(found);
  }
  return {};
}

}  // namespace ovix::services
