#include "app_support.hpp"

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace ovix::app_test {

namespace fs = std::filesystem;
using nlohmann::json;

Child::Child(const std::string& name, const std::vector<std::string>& args,
             const std::map<std::string, std::string>& env, const std::vector<std::string>& unset) {
  const std::string program = std::string(OVIX_BUILD_DIR) + "/" + name;
  // A program that could not be started says so where its standard error would have.
  const auto not_started = [&](const char* step) {
    run_.err = program + " not started: " + step + ": " + strerror(errno);
  };
  int out_pipe[2], err_pipe[2];
  if (pipe2(out_pipe, O_CLOEXEC) != 0) {
    not_started("pipe");
    return;
  }
  if (pipe2(err_pipe, O_CLOEXEC) != 0) {
    not_started("pipe");
    close(out_pipe[0]);
    close(out_pipe[1]);
    return;
  }
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_ = fork();
  if (pid_ == 0) {
    for (const auto& variable : unset) unsetenv(variable.c_str());
    for (const auto& [variable, value] : env) setenv(variable.c_str(), value.c_str(), 1);
    dup2(out_pipe[1], STDOUT_FILENO);
    dup2(err_pipe[1], STDERR_FILENO);
    execv(program.c_str(), argv.data());
    dprintf(STDERR_FILENO, "%s not started: exec: %s\n", program.c_str(), strerror(errno));
    _exit(127);
  }
  if (pid_ < 0) not_started("fork");
  close(out_pipe[1]);
  close(err_pipe[1]);
  fds_[0] = {out_pipe[0], POLLIN, 0};
  fds_[1] = {err_pipe[0], POLLIN, 0};
}

Child::~Child() {
  if (pid_ > 0 && !waited_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  for (auto& fd : fds_) {
    if (fd.fd >= 0) close(fd.fd);
  }
}

bool Child::wait_for_output(std::string_view text, std::chrono::seconds limit, std::size_t from) {
  const auto found = [&] { return run_.out.find(text, from) != std::string::npos; };
  read_until(found, limit);
  return found();  // not when the program ended without writing it
}

std::optional<std::string> Child::wait_for_line(std::string_view prefix, std::chrono::seconds limit) {
  const auto line_start = [&]() -> std::size_t {
    for (std::size_t at = run_.out.find(prefix); at != std::string::npos; at = run_.out.find(prefix, at + 1)) {
      if ((at == 0 || run_.out[at - 1] == '\n') && run_.out.find('\n', at) != std::string::npos) return at;
    }
    return std::string::npos;
  };
  if (!read_until([&] { return line_start() != std::string::npos; }, limit)) return std::nullopt;
  const std::size_t at = line_start();
  if (at == std::string::npos) return std::nullopt;
  const std::size_t begin = at + prefix.size();
  return run_.out.substr(begin, run_.out.find('\n', begin) - begin);
}

ProgramRun Child::finish(std::chrono::seconds limit) {
  if (!read_until([] { return false; }, limit) && pid_ > 0) kill(pid_, SIGKILL);
  waited_ = true;
  int status = 0;
  rusage usage{};
  if (pid_ <= 0 || wait4(pid_, &status, 0, &usage) != pid_) return run_;  // exit code -1
  run_.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run_.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  run_.peak_rss_bytes = static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;  // in KiB
  return run_;
}

std::string how_it_ended(const ProgramRun& run) {
  std::string text = run.signal != 0
                         ? "ended by signal " + std::to_string(run.signal) + " (" + strsignal(run.signal) + ")"
                         : "exit status " + std::to_string(run.exit_code);
  return text + "; standard error: " + (run.err.empty() ? "(nothing)" : run.err);
}

bool Child::read_until(const std::function<bool()>& done, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::string* sinks[2] = {&run_.out, &run_.err};
  while (!done()) {
    if (fds_[0].fd < 0 && fds_[1].fd < 0) return true;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    if (poll(fds_, 2, static_cast<int>(left.count())) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds_[i].fd < 0 || (fds_[i].revents & (POLLIN | POLLHUP)) == 0) continue;
      char buffer[4096];
      const ssize_t n = read(fds_[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        close(fds_[i].fd);
        fds_[i].fd = -1;
      }
    }
  }
  return true;
}

ProgramRun run_desktop(const std::map<std::string, std::string>& env, const std::vector<std::string>& unset) {
  return Child("ovix-desktop", {}, env, unset).finish(kWindowStep);
}

json hook_result(const std::string& out) {
  constexpr std::string_view marker = "ovix-test-result ";
  const auto at = out.rfind(marker);
  if (at == std::string::npos) return nullptr;
  const auto end = out.find('\n', at);
  return json::parse(out.substr(at + marker.size(), end - at - marker.size()), nullptr, false);
}

std::string checks_script(const std::string& name) {
  const fs::path source = fs::path(OVIX_SOURCE_DIR) / "tests/app";
  const fs::path script = fs::path(OVIX_BUILD_DIR) / "app-test-scripts" / name;
  write_file(script, read_file(source / "checks_prelude.js") + read_file(source / name));
  return script.string();
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

void Application::SetUp() {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display; scripts/test.sh runs this under Xvfb";
  home_ = fs::temp_directory_path() / ("ovix-app-test-" + std::to_string(getpid()));
  fs::create_directories(home_);
}

void Application::TearDown() {
  std::error_code ignored;
  if (!home_.empty()) fs::remove_all(home_, ignored);
}

std::map<std::string, std::string> Application::private_home() const {
  return {{"HOME", home_.string()},
          {"XDG_DATA_HOME", (home_ / "data").string()},
          {"XDG_CACHE_HOME", (home_ / "cache").string()},
          {"XDG_CONFIG_HOME", (home_ / "config").string()},
          {"NO_AT_BRIDGE", "1"}};
}

}  // namespace ovix::app_test
