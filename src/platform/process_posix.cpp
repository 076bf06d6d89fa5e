#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fmt/format.h>
#include <mutex>
#include <utility>

#include "platform/process.hpp"
#include "platform/unique_fd.hpp"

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
  // A process group of its own, led by the child.
  posix_spawnattr_setpgroup(&setup.attr, 0);
  posix_spawnattr_setflags(&setup.attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);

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
  // The group's number is the child's, which stays ours until the child is reaped.
  ::kill(-pid_, SIGKILL);
  ::kill(pid_, SIGKILL);
  while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
}

namespace {

// A descriptor that becomes readable once the process has exited. Called directly: the C
// library's declaration of it lacks C linkage in this version.
int open_exit_watch(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

// "64 MiB" for whole mebibytes, else the bytes.
std::string size_text(std::size_t bytes) {
  if (bytes % (1u << 20) == 0) return fmt::format("{} MiB", bytes >> 20);
  return fmt::format("{} bytes", bytes);
}

// One output pipe of the child and what it brought.
struct OutputSink {
  int* fd;
  std::string* text;
  std::size_t limit;
  const char* name;
};

enum class ReadOutcome { open, ended, too_large, failed };

// One read of at most `max_bytes`. The text grows only up to its limit, never to a multiple of it.
ReadOutcome read_some(const OutputSink& sink, char* chunk, std::size_t max_bytes) {
  for (;;) {
    const ssize_t n = ::read(*sink.fd, chunk, max_bytes);
    if (n > 0) {
      std::string& text = *sink.text;
      const auto got = static_cast<std::size_t>(n);
      if (got > sink.limit - text.size()) return ReadOutcome::too_large;
      if (text.size() + got > text.capacity()) {
        text.reserve(std::min(sink.limit, std::max(text.capacity() * 2, text.size() + got)));
      }
      text.append(chunk, got);
      return ReadOutcome::open;
    }
    if (n == 0) return ReadOutcome::ended;
    if (errno == EINTR) continue;
    return errno == EAGAIN ? ReadOutcome::open : ReadOutcome::failed;
  }
}

// Reads what the pipe holds at this moment, and nothing that is written into it meanwhile.
ReadOutcome read_held(const OutputSink& sink, char* chunk, std::size_t chunk_size) {
  int held = 0;
  if (::ioctl(*sink.fd, FIONREAD, &held) != 0) return ReadOutcome::failed;
  for (auto left = static_cast<std::size_t>(std::max(held, 0)); left > 0;) {
    const std::size_t before = sink.text->size();
    const ReadOutcome outcome = read_some(sink, chunk, std::min(left, chunk_size));
    if (outcome != ReadOutcome::open) return outcome;
    const std::size_t got = sink.text->size() - before;
    if (got == 0) break;
    left -= std::min(left, got);
  }
  return ReadOutcome::open;
}

}  // namespace

Result<ProcessOutput> ChildProcess::communicate(std::string_view input, const CommunicateLimits& limits) {
  using Clock = std::chrono::steady_clock;
  ProcessOutput output;
  const auto failed = [this](std::string error) -> Result<ProcessOutput> {
    kill_and_reap();
    close_pipes();
    return fail(std::move(error));
  };
  if (pid_ <= 0) return failed(os_error(ECHILD));

  std::size_t written = 0;
  if (in_fd_ >= 0 && input.empty()) close_fd(in_fd_);
  if (in_fd_ >= 0) {
    if (auto r = set_nonblocking(in_fd_); !r) close_fd(in_fd_);  // the input is dropped, as on EPIPE
  }
  for (int* fd : {&out_fd_, &err_fd_}) {
    if (*fd >= 0) {
      if (auto r = set_nonblocking(*fd); !r) return failed(r.error());
    }
  }
  const std::array<OutputSink, 2> sinks = {{{&out_fd_, &output.out, limits.max_out, "standard output"},
                                            {&err_fd_, &output.err, limits.max_err, "standard error"}}};
  // Readable once the child has exited. Without it (a system that has none), the child is
  // looked at now and then instead; ESRCH: it is gone already, collected by the system.
  const UniqueFd exit_watch(open_exit_watch(pid_));
  const bool watch_missing = !exit_watch && errno != ESRCH;
  bool exited = !exit_watch && !watch_missing;
  int status = 0;
  bool reaped = false;
  std::optional<Clock::time_point> grace_end;
  std::array<std::size_t, 2> at_exit{};
  char chunk[64 * 1024];
  const auto take = [&](const OutputSink& sink, ReadOutcome outcome) -> std::optional<Result<ProcessOutput>> {
    switch (outcome) {
      case ReadOutcome::open: break;
      case ReadOutcome::ended: close_fd(*sink.fd); break;
      case ReadOutcome::too_large:
        return failed(fmt::format("output too large: more than {} on {}", size_text(sink.limit), sink.name));
      case ReadOutcome::failed: return failed(os_error(errno));
    }
    return std::nullopt;
  };

  while (in_fd_ >= 0 || out_fd_ >= 0 || err_fd_ >= 0) {
    if (exited && !grace_end) {
      // Everything the child wrote before it ended is in the pipes now.
      for (std::size_t i = 0; i < sinks.size(); ++i) {
        if (*sinks[i].fd < 0) continue;
        if (auto failure = take(sinks[i], read_held(sinks[i], chunk, sizeof chunk))) return std::move(*failure);
        at_exit[i] = sinks[i].text->size();
      }
      close_fd(in_fd_);
      grace_end = Clock::now() + limits.exit_grace;
      continue;
    }
    if (grace_end && Clock::now() >= *grace_end) {
      // Something the child left behind holds the pipes: what arrived after the child's exit
      // is not part of the output.
      for (std::size_t i = 0; i < sinks.size(); ++i) {
        if (*sinks[i].fd >= 0) sinks[i].text->resize(at_exit[i]);
      }
      close_pipes();
      break;
    }

    std::array<pollfd, 4> polled{};
    nfds_t count = 0;
    const auto watch = [&](int fd, short events) {
      polled[count] = {fd, events, 0};
      return static_cast<int>(count++);
    };
    const int in_slot = in_fd_ >= 0 ? watch(in_fd_, POLLOUT) : -1;
    const std::array<int, 2> out_slots = {out_fd_ >= 0 ? watch(out_fd_, POLLIN) : -1,
                                          err_fd_ >= 0 ? watch(err_fd_, POLLIN) : -1};
    const int exit_slot = exit_watch && !exited ? watch(exit_watch.get(), POLLIN) : -1;
    int timeout_ms = -1;
    if (grace_end) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*grace_end - Clock::now()).count();
      timeout_ms = static_cast<int>(std::max<decltype(left)>(left, 0));
    } else if (watch_missing) {
      timeout_ms = 100;
    }
    if (::poll(polled.data(), count, timeout_ms) < 0) {
      if (errno == EINTR) continue;
      return failed(os_error(errno));
    }

    if (in_slot >= 0 && polled[in_slot].revents != 0) {
      // Standard input: the child may stop reading at any time; whatever is left is dropped.
      if (polled[in_slot].revents & (POLLERR | POLLHUP | POLLNVAL)) {
        close_fd(in_fd_);
      } else {
        const ssize_t n = ::write(in_fd_, input.data() + written, input.size() - written);
        if (n > 0) {
          written += static_cast<std::size_t>(n);
          if (written == input.size()) close_fd(in_fd_);
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
          close_fd(in_fd_);
        }
      }
    }
    for (std::size_t i = 0; i < sinks.size(); ++i) {
      if (out_slots[i] < 0 || polled[out_slots[i]].revents == 0) continue;
      if (auto failure = take(sinks[i], read_some(sinks[i], chunk, sizeof chunk))) return std::move(*failure);
    }

    if (exit_slot >= 0) {
      exited = polled[exit_slot].revents != 0;
    } else if (watch_missing && !exited) {
      const pid_t done = ::waitpid(pid_, &status, WNOHANG);
      reaped = done == pid_;
      exited = reaped || (done < 0 && errno == ECHILD);
      if (reaped) pid_ = -1;  // its number is no longer ours
    }
  }

  if (!reaped) {
    for (;;) {
      if (::waitpid(pid_, &status, 0) >= 0) break;
      if (errno == EINTR) continue;
      const int error = errno;
      // ECHILD: the child was collected elsewhere (or by the system, when SIGCHLD is ignored), so
      // its number may already name another process, which must not be killed.
      if (error == ECHILD) pid_ = -1;
      return failed(os_error(error));
    }
    pid_ = -1;
  }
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
