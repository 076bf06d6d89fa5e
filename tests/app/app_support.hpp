#pragma once
// Shared pieces of the application tests: programs of the build folder run as children with
// their output collected, the shell's test-hook result, and the fixture that gives each test a
// private home folder. Each screen's tests live in their own tests/app/<screen>_test.cpp.
#include <poll.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace ovix::app_test {

struct ProgramRun {
  int exit_code = -1;  // -1 when it did not exit by itself
  int signal = 0;      // the signal that ended it, if one did
  std::string out;
  std::string err;
  // The largest resident size that the program, or any process of it that it waited for, reached.
  std::uint64_t peak_rss_bytes = 0;
};

// How the program ended, with its standard error, for a failure's message: "exit status 3;
// standard error: ..." or "ended by signal 9 (Killed); ...".
std::string how_it_ended(const ProgramRun& run);

// A program of the build folder, started with `env` added to this environment and `unset`
// removed from it; its output is collected while it runs.
class Child {
 public:
  Child(const std::string& name, const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
        const std::vector<std::string>& unset = {});
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // Reads output until `text` has appeared on standard output (at `from` or after), or the
  // streams end, or time is up.
  bool wait_for_output(std::string_view text, std::chrono::seconds limit, std::size_t from = 0);
  // How much of its standard output has been read so far: a `from` for what it writes next.
  std::size_t output_read() const { return run_.out.size(); }
  // Reads output until a whole line that begins with `prefix` has appeared on standard output,
  // and answers the rest of that line; nothing when the streams end or time is up first.
  std::optional<std::string> wait_for_line(std::string_view prefix, std::chrono::seconds limit);
  // Reads the rest of the output and waits for the program's end (killing it after `limit`).
  ProgramRun finish(std::chrono::seconds limit);

 private:
  // True when `done` held, or the streams ended; false when time ran out.
  bool read_until(const std::function<bool()>& done, std::chrono::seconds limit);

  pid_t pid_ = -1;
  bool waited_ = false;
  pollfd fds_[2] = {{-1, 0, 0}, {-1, 0, 0}};
  ProgramRun run_;
};

// How long one step of the window may take, its start included: on a machine whose cores are all
// busy a step that takes a second can take a minute. A step that never comes fails the test then.
inline constexpr std::chrono::seconds kWindowStep{150};

// build/ovix-desktop run to its end (at most kWindowStep).
ProgramRun run_desktop(const std::map<std::string, std::string>& env, const std::vector<std::string>& unset);

// The JSON of the test hook's result line, or null.
nlohmann::json hook_result(const std::string& out);

// The path of a checks script of this folder, for OVIX_TEST_SCRIPT: the script after the helpers
// that every one uses (checks_prelude.js), written together into the build folder.
std::string checks_script(const std::string& name);

// The bytes of a file ("" when it cannot be read); a file written with its folders.
std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& text);

// Skips without a display; gives each test a private home folder.
class Application : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // HOME and the XDG folders inside the private home.
  std::map<std::string, std::string> private_home() const;
  std::filesystem::path home_;
};

}  // namespace ovix::app_test
