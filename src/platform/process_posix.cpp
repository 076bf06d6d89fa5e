#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>
#include <utility>

#include "platform/process.hpp"

extern char** environ;

namespace ovix::platform {
namespace {

std::string os_error(int code) { return std::strerror(code); }

void close_fd(int& fd) noexcept {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// A write to a pipe whose reader is gone must answer EPIPE instead of ending this process. The
// disposition is set once for the whole process; children get the default back (see start).
void ignore_sigpipe() {
  static std::once_flag once;
  std::call_once(once, [] { ::signal(SIGPIPE, SIG_IGN); });
}

// Moves a descriptor above the standard three, so that placing the child's ends on 0, 1 and 2
// can never overwrite another of them (this process may have been started with a standard
// stream closed).
Result<int> above_std(int fd) {
  if (fd > STDERR_FILENO) return fd;
  const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  const int error = errno;
  ::close(fd);
  if (moved < 0) return fail(os_error(error));
  return moved;
}

// One pipe, both ends close-on-exec and above the standard streams: [0] read, [1] write.
Result<std::array<int, 2>> make_pipe() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return fail(os_error(errno));
  auto read_end = above_std(fds[0]);
  if (!read_end) {
    ::close(fds[1]);
    return fail(read_end.error());
  }
  auto write_end = above_std(fds[1]);
  if (!write_end) {
    ::close(*read_end);
    return fail(write_end.error());
  }
  return std::array<int, 2>{*read_end, *write_end};
}

// Everything posix_spawn needs, released on every path.
struct SpawnSetup {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  std::vector<int> child_ends;  // closed in this process once the child holds them

  SpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    for (int fd : child_ends) ::close(fd);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
};

// Connects the child's stream `target` as asked; for a pipe, `parent_end` gets this process's end.
Result<void> connect_stream(SpawnSetup& setup, StreamMode mode, int target, int& parent_end) {
  switch (mode) {
    case StreamMode::inherit: return {};
    case StreamMode::null: {
      const int flags = target == STDIN_FILENO ? O_RDONLY : O_WRONLY;
      if (int rc = posix_spawn_file_actions_addopen(&setup.actions, target, "/dev/null", flags, 0); rc != 0) {
        return fail(os_error(rc));
      }
      return {};
    }
    case StreamMode::pipe: break;
  }
  auto fds = make_pipe();
  if (!fds) return fail(fds.error());
  const bool child_reads = target == STDIN_FILENO;
  parent_end = child_reads ? (*fds)[1] : (*fds)[0];
  const int child_end = child_reads ? (*fds)[0] : (*fds)[1];
  setup.child_ends.push_back(child_end);
  if (int rc = posix_spawn_file_actions_adddup2(&setup.actions, child_end, target); rc != 0) return fail(os_error(rc));
  return {};
}

// With a working folder, a relative program would be looked up from that folder; it is meant
// from ours.
std::string program_path(const ProcessSpec& spec) {
  if (!spec.working_dir || spec.program.empty() || spec.program.front() == '/') return spec.program;
  std::string cwd(PATH_MAX, '\0');
  if (::getcwd(cwd.data(), cwd.size()) == nullptr) return spec.program;
  cwd.resize(std::strlen(cwd.c_str()));
  return cwd + "/" + spec.program;
}

Result<void> set_nonblocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) return fail(os_error(errno));
  return {};
}

}  // namespace

Result<ChildProcess> ChildProcess::start(const ProcessSpec& spec) {
  ignore_sigpipe();
  ChildProcess child;
  SpawnSetup setup;

  if (auto r = connect_stream(setup, spec.stdin_mode, STDIN_FILENO, child.in_fd_); !r) return fail(r.error());
  if (auto r = connect_stream(setup, spec.stdout_mode, STDOUT_FILENO, child.out_fd_); !r) return fail(r.error());
  if (auto r = connect_stream(setup, spec.stderr_mode, STDERR_FILENO, child.err_fd_); !r) return fail(r.error());
  // Every descriptor of this process is close-on-exec where we open it; closing all but the
  // standard three in the child also covers those that libraries open without the flag.
  if (int rc = posix_spawn_file_actions_addclosefrom_np(&setup.actions, STDERR_FILENO + 1); rc != 0) {
    return fail(os_error(rc));
  }
  if (spec.working_dir) {
    if (int rc = posix_spawn_file_actions_addchdir_np(&setup.actions, spec.working_dir->c_str()); rc != 0) {
      return fail(os_error(rc));
    }
  }
  // Ignored signals (SIGPIPE above) and blocked ones would otherwise carry over into the child.
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&setup.attr, &all);
  posix_spawnattr_setsigmask(&setup.attr, &none);
  posix_spawnattr_setflags(&setup.attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  const std::string program = program_path(spec);
  std::vector<char*> argv;
  argv.reserve(spec.args.size() + 2);
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& arg : spec.args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  envp.reserve(spec.environment.size() + 1);
  for (const auto& entry : spec.environment) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);

  pid_t pid = -1;
  if (int rc = ::posix_spawn(&pid, program.c_str(), &setup.actions, &setup.attr, argv.data(), envp.data()); rc != 0) {
    return fail(os_error(rc));
  }
  child.pid_ = pid;
  return child;
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      in_fd_(std::exchange(other.in_fd_, -1)),
      out_fd_(std::exchange(other.out_fd_, -1)),
      err_fd_(std::exchange(other.err_fd_, -1)) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
  if (this != &other) {
    kill_and_reap();
    close_pipes();
    pid_ = std::exchange(other.pid_, -1);
    in_fd_ = std::exchange(other.in_fd_, -1);
    out_fd_ = std::exchange(other.out_fd_, -1);
    err_fd_ = std::exchange(other.err_fd_, -1);
  }
  return *this;
}

ChildProcess::~ChildProcess() {
  kill_and_reap();
  close_pipes();
}

void ChildProcess::close_pipes() noexcept {
  close_fd(in_fd_);
  close_fd(out_fd_);
  close_fd(err_fd_);
}

void ChildProcess::kill_and_reap() noexcept {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
}

Result<ProcessOutput> ChildProcess::communicate(std::string_view input) {
  ProcessOutput output;
  const auto failed = [this](int error) -> Result<ProcessOutput> {
    kill_and_reap();
    close_pipes();
    return fail(os_error(error));
  };
  if (pid_ <= 0) return failed(ECHILD);

  std::size_t written = 0;
  if (in_fd_ >= 0 && input.empty()) close_fd(in_fd_);
  if (in_fd_ >= 0) {
    if (auto r = set_nonblocking(in_fd_); !r) close_fd(in_fd_);  // the input is dropped, as on EPIPE
  }

  char chunk[64 * 1024];
  while (in_fd_ >= 0 || out_fd_ >= 0 || err_fd_ >= 0) {
    std::array<pollfd, 3> polled{};
    nfds_t count = 0;
    int* owners[3];
    std::string* sinks[3];
    if (in_fd_ >= 0) {
      polled[count] = {in_fd_, POLLOUT, 0};
      owners[count] = &in_fd_;
      sinks[count++] = nullptr;
    }
    if (out_fd_ >= 0) {
      polled[count] = {out_fd_, POLLIN, 0};
      owners[count] = &out_fd_;
      sinks[count++] = &output.out;
    }
    if (err_fd_ >= 0) {
      polled[count] = {err_fd_, POLLIN, 0};
      owners[count] = &err_fd_;
      sinks[count++] = &output.err;
    }
    if (::poll(polled.data(), count, -1) < 0) {
      if (errno == EINTR) continue;
      return failed(errno);
    }
    for (nfds_t i = 0; i < count; ++i) {
      const short events = polled[i].revents;
      if (events == 0) continue;
      int& fd = *owners[i];
      if (sinks[i] == nullptr) {
        // Standard input: the child may stop reading at any time; whatever is left is dropped.
        if (events & (POLLERR | POLLHUP | POLLNVAL)) {
          close_fd(fd);
          continue;
        }
        const ssize_t n = ::write(fd, input.data() + written, input.size() - written);
        if (n > 0) {
          written += static_cast<std::size_t>(n);
          if (written == input.size()) close_fd(fd);
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
          close_fd(fd);
        }
        continue;
      }
      const ssize_t n = ::read(fd, chunk, sizeof chunk);
      if (n > 0) {
        sinks[i]->append(chunk, static_cast<std::size_t>(n));
      } else if (n == 0) {
        close_fd(fd);
      } else if (errno != EAGAIN && errno != EINTR) {
        return failed(errno);
      }
    }
  }

  int status = 0;
  for (;;) {
    if (::waitpid(pid_, &status, 0) >= 0) break;
    if (errno == EINTR) continue;
    const int error = errno;
    // ECHILD: the child was collected elsewhere (or by the system, when SIGCHLD is ignored), so
    // its number may already name another process, which must not be killed.
    if (error == ECHILD) pid_ = -1;
    return failed(error);
  }
  pid_ = -1;
  if (WIFEXITED(status)) {
    output.exit.code = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    output.exit.signal = WTERMSIG(status);
  }
  return output;
}

std::vector<std::string> current_environment() {
  std::vector<std::string> entries;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) entries.emplace_back(*entry);
  return entries;
}

std::optional<std::string> executable_path() {
  std::string path(PATH_MAX, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
  if (n <= 0 || static_cast<std::size_t>(n) >= path.size()) return std::nullopt;
  path.resize(static_cast<std::size_t>(n));
  return path;
}

std::string signal_name(int signal) {
  if (const char* abbrev = ::sigabbrev_np(signal); abbrev != nullptr) return std::string("SIG") + abbrev;
  return "signal " + std::to_string(signal);
}

}  // namespace ovix::platform
