// The local preview server: one loopback HTTP server per served folder, answering one request
// per connection with a file of that folder. What to answer is decided in preview_http.cpp;
// here are the sockets, the threads and the registry of running servers.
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
#include "platform/thread.hpp"
#include "platform/unique_fd.hpp"
#include "services/preview.hpp"
#include "services/preview_http.hpp"
#include "services/services.hpp"
#include "text.hpp"

namespace ovix::services {
namespace {

constexpr int kAcceptPollMs = 20;  // a stop takes effect within one turn
// The whole request head must have arrived by then, however it trickles in; a client that
// sends nothing, or too slowly, is dropped.
constexpr auto kHeadDeadline = std::chrono::seconds(5);
constexpr int kSendTimeoutS = 30;
constexpr std::size_t kRequestLimit = 4096;
constexpr std::size_t kThreadStack = std::size_t{256} * 1024;
// Connections of one server open at once (a browser opens six to a host); one more is closed
// as soon as it is accepted, so that other local programs can hold neither the application's
// descriptors nor its threads.
constexpr std::size_t kMaxOpenConnections = 64;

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

using platform::UniqueFd;

std::string os_error() { return std::strerror(errno); }

// ---- one connection ------------------------------------------------------------------------

// Reads the request head: until its blank line, the size limit or the end of the stream. Empty
// when the head is not complete by the deadline.
std::string read_request(int fd) {
  const auto deadline = std::chrono::steady_clock::now() + kHeadDeadline;
  std::string request;
  char buffer[kRequestLimit];
  while (request.size() < kRequestLimit && request.find("\r\n\r\n") == std::string::npos &&
         request.find("\n\n") == std::string::npos) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return {};
    pollfd waiting{fd, POLLIN, 0};
    const int ready = ::poll(&waiting, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return {};
    const ssize_t got = ::recv(fd, buffer, kRequestLimit - request.size(), 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    request.append(buffer, static_cast<std::size_t>(got));
  }
  return request;
}

void write_text_answer(int fd, const PreviewAnswer& answer) {
  const std::string head = preview_response_head(answer, answer.body.size());
  const bool body = !answer.head_only && !answer.body.empty();
  if (platform::send_all(fd, head, body ? MSG_MORE : 0) && body) platform::send_all(fd, answer.body, 0);
}

// The head, then the file's bytes straight from the file. A failed write (the client went
// away; SIGPIPE is blocked on the connection threads) ends the answer.
void write_file_answer(int fd, const PreviewAnswer& answer, int file, std::size_t size) {
  const bool body = !answer.head_only && size > 0;
  if (!platform::send_all(fd, preview_response_head(answer, size), body ? MSG_MORE : 0) || !body) return;
  off_t offset = 0;
  while (static_cast<std::size_t>(offset) < size) {
    const ssize_t sent = ::sendfile(fd, file, &offset, size - static_cast<std::size_t>(offset));
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return;
  }
}

void serve_request(int fd, const PreviewSite& site) {
  const std::string head = read_request(fd);
  if (head.empty()) return;
  const PreviewTarget target = resolve_preview_request(head, site);
  if (target.answer) return write_text_answer(fd, *target.answer);

  // Non-blocking, so that a named pipe in the folder cannot hold the thread; the checked path
  // holds no link, so a link put there meanwhile is refused.
  const UniqueFd file(::open(target.file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW));
  if (!file) return;  // unreadable: the connection closes without an answer
  struct stat info{};
  if (::fstat(file.get(), &info) != 0) return;
  const PreviewFileKind kind = S_ISREG(info.st_mode)   ? PreviewFileKind::regular
                               : S_ISDIR(info.st_mode) ? PreviewFileKind::directory
                                                       : PreviewFileKind::other;
  const PreviewAnswer answer = answer_preview_file(target, kind);
  if (answer.status == 0) return;
  if (answer.file) return write_file_answer(fd, answer, file.get(), static_cast<std::size_t>(info.st_size));
  write_text_answer(fd, answer);
}

void set_timeout(int fd, int option, int seconds) {
  timeval tv{seconds, 0};
  ::setsockopt(fd, SOL_SOCKET, option, &tv, sizeof tv);
}

void serve_connection(UniqueFd connection, const PreviewSite& site) {
  const int fd = connection.get();
  set_timeout(fd, SO_SNDTIMEO, kSendTimeoutS);
  serve_request(fd, site);
  // Let the client read the whole answer: end our side, drop what it sent beyond the head.
  ::shutdown(fd, SHUT_WR);
  char discard[4096];
  while (::recv(fd, discard, sizeof discard, MSG_DONTWAIT) > 0) {
  }
}

// ---- threads -------------------------------------------------------------------------------

// A server's connection threads. Each accepted connection is served at once by a thread of its
// own; a thread that has finished its connection waits a moment for the next one before it
// ends, so that a burst of connections does not pay for a new thread each time.
struct Server {
  PreviewSite site;  // never changed after the start
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<UniqueFd> handed;  // connections given to waiting threads
  std::size_t waiting = 0;
  std::size_t open = 0;  // accepted connections not yet closed
};

// Takes a place for a newly accepted connection; false when all are taken.
bool take_place(Server& server) {
  std::lock_guard lock(server.mutex);
  if (server.open >= kMaxOpenConnections) return false;
  ++server.open;
  return true;
}

void give_place_back(Server& server) {
  std::lock_guard lock(server.mutex);
  --server.open;
}

constexpr auto kThreadLinger = std::chrono::seconds(1);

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

void serve_connections(Server& server, UniqueFd connection) {
  for (;;) {
    serve_connection(std::move(connection), server.site);
    discard_pending_sigpipe();
    std::unique_lock lock(server.mutex);
    --server.open;
    ++server.waiting;
    const bool handed = server.wake.wait_for(lock, kThreadLinger, [&] { return !server.handed.empty(); });
    --server.waiting;
    if (!handed) return;
    connection = std::move(server.handed.front());
    server.handed.pop_front();
  }
}

// Gives the connection to a waiting thread, or starts a thread for it. A thread that cannot
// be started only costs this connection.
void dispatch_connection(const std::shared_ptr<Server>& server, UniqueFd connection) {
  {
    std::lock_guard lock(server->mutex);
    if (server->waiting > server->handed.size()) {
      server->handed.push_back(std::move(connection));
      server->wake.notify_one();
      return;
    }
  }
  auto thread = platform::Thread::start(
      kThreadStack, "ovix-preview-rq",
      [server, connection = std::move(connection)]() mutable { serve_connections(*server, std::move(connection)); });
  if (thread) {
    thread->detach();
  } else {
    give_place_back(*server);  // the connection was closed with the thread's start data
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
    default: return false;
  }
}

void accept_connections(const UniqueFd& listener, std::atomic<bool>& stop, const std::shared_ptr<Server>& server) {
  block_sigpipe();
  while (!stop.load()) {
    pollfd waiting{listener.get(), POLLIN, 0};
    if (::poll(&waiting, 1, kAcceptPollMs) <= 0) continue;
    while (!stop.load()) {
      UniqueFd connection(::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
      if (!connection) {
        if (is_passing_accept_error(errno)) {
          if (errno != EAGAIN && errno != EINTR && errno != ECONNABORTED) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kAcceptPollMs));
          }
          break;
        }
        stop.store(true);
        break;
      }
      if (take_place(*server)) dispatch_connection(server, std::move(connection));
    }
  }
}

Result<std::string> start_server(const std::string& root, std::shared_ptr<std::atomic<bool>> stop) {
  UniqueFd listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!listener) return fail(fmt::format("bind local preview failed: {}", os_error()));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  if (::bind(listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener.get(), SOMAXCONN) != 0) {
    return fail(fmt::format("bind local preview failed: {}", os_error()));
  }
  socklen_t length = sizeof address;
  if (::getsockname(listener.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return fail(fmt::format("local addr: {}", os_error()));
  }
  const unsigned port = ntohs(address.sin_port);
  auto server = std::make_shared<Server>();
  server->site = PreviewSite{root, fmt::format("127.0.0.1:{}", port), fmt::format("localhost:{}", port)};
  // The accept thread owns the listener from here on; a thread that cannot start closes it.
  auto thread =
      platform::Thread::start(kThreadStack, "ovix-local-prev",
                              [listener = std::move(listener), stop = std::move(stop),
                               server = std::move(server)]() mutable { accept_connections(listener, *stop, server); });
  if (!thread) return fail(fmt::format("spawn preview thread: {}", thread.error()));
  thread->detach();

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
