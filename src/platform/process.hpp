#pragma once
// Child processes of the platform (POSIX here; a Windows implementation of the same interface
// can follow). A program is always started directly from its path and argument vector, never
// through a shell, and inherits no descriptor of this process beyond the three standard streams
// it is given. Each child leads a process group of its own, so that what it starts can be ended
// with it.
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "result.hpp"

namespace ovix::platform {

// What one standard stream of the child is connected to.
enum class StreamMode {
  pipe,     // a pipe owned by the ChildProcess
  null,     // the null device
  inherit,  // this process's own stream
};

struct ProcessSpec {
  std::string program;                     // path of the program; no search in PATH
  std::vector<std::string> args;           // the arguments after the program name
  std::optional<std::string> working_dir;  // unset: this process's current folder
  std::vector<std::string> environment;    // the child's whole environment, "NAME=value" entries
  StreamMode stdin_mode = StreamMode::pipe;
  StreamMode stdout_mode = StreamMode::pipe;
  StreamMode stderr_mode = StreamMode::pipe;
};

// How the child ended: exactly one of the two is set.
struct ProcessExit {
  std::optional<int> code;    // it exited with this code
  std::optional<int> signal;  // it was ended by this signal
};

// Bounds of one exchange with a child.
struct CommunicateLimits {
  // Bytes of piped standard output and standard error that are taken; past either, the
  // child's process group is killed and the exchange fails with a text that says so.
  std::size_t max_out = std::numeric_limits<std::size_t>::max();
  std::size_t max_err = std::numeric_limits<std::size_t>::max();
  // How long the output pipes may stay open once the child has exited (a process that it left
  // behind may hold them). Past it they are closed, and only what had arrived by the exit is
  // kept; nothing is killed.
  std::chrono::milliseconds exit_grace{1500};
};

struct ProcessOutput {
  ProcessExit exit;
  std::string out;  // everything it wrote to a piped standard output
  std::string err;  // everything it wrote to a piped standard error
};

class ChildProcess {
 public:
  // Starts the program. The error is the operating system's text (a missing program, a working
  // folder that cannot be entered, an argument list that is too long, ...).
  static Result<ChildProcess> start(const ProcessSpec& spec);

  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&& other) noexcept;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  // A child that was not waited for is killed and reaped.
  ~ChildProcess();

  // Writes `input` to a piped standard input and closes it, while reading piped standard output
  // and standard error to their ends, all at the same time, then waits for the child to exit.
  // A child that stops reading its input early is no failure: the rest of the input is dropped.
  // Once the child has exited, the outputs end at their ends or after the grace of `limits`.
  // On failure (the error is the operating system's text, or the output limit passed) the
  // child and its process group have been killed and the child reaped, unless it had already
  // been collected elsewhere.
  // Call once.
  Result<ProcessOutput> communicate(std::string_view input = {}, const CommunicateLimits& limits = {});

  pid_t pid() const { return pid_; }

 private:
  ChildProcess() = default;
  // Kills the child and its process group, then reaps the child.
  void kill_and_reap() noexcept;
  void close_pipes() noexcept;

  pid_t pid_ = -1;
  int in_fd_ = -1;
  int out_fd_ = -1;
  int err_fd_ = -1;
};

// This process's environment as "NAME=value" entries, in its order.
std::vector<std::string> current_environment();

// The absolute path of the running executable, when the system tells it.
std::optional<std::string> executable_path();

// Human-readable name of a signal, such as "SIGSEGV"; "signal N" for one without a name.
std::string signal_name(int signal);

}  // namespace ovix::platform
