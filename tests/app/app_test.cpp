// The real application under a display: the embedded page in the web view, checked from inside
// the page through the shell's test hook (OVIX_TEST_SCRIPT).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

struct ProgramRun {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// Starts build/ovix-desktop with `env` added to this environment and `unset` removed from it;
// collects its output until it ends, or kills it after `limit`.
ProgramRun run_desktop(const std::map<std::string, std::string>& env, const std::vector<std::string>& unset,
                std::chrono::seconds limit = std::chrono::seconds(45)) {
  int out_pipe[2], err_pipe[2];
  if (pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0) return {};
  const std::string program = std::string(OVIX_BUILD_DIR) + "/ovix-desktop";
  const pid_t pid = fork();
  if (pid == 0) {
    for (const auto& name : unset) unsetenv(name.c_str());
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    dup2(out_pipe[1], STDOUT_FILENO);
    dup2(err_pipe[1], STDERR_FILENO);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out_pipe[1]);
  close(err_pipe[1]);
  ProgramRun run;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&run.out, &run.err};
  int open_streams = 2;
  while (open_streams > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      kill(pid, SIGKILL);
      break;
    }
    if (poll(fds, 2, static_cast<int>(left.count())) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP)) == 0) continue;
      char buffer[4096];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_streams;
      }
    }
  }
  for (auto& fd : fds) {
    if (fd.fd >= 0) close(fd.fd);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// The JSON of the test hook's result line, or null.
json hook_result(const std::string& out) {
  constexpr std::string_view marker = "ovix-test-result ";
  const auto at = out.rfind(marker);
  if (at == std::string::npos) return nullptr;
  const auto end = out.find('\n', at);
  return json::parse(out.substr(at + marker.size(), end - at - marker.size()), nullptr, false);
}

class Application : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display; scripts/test.sh runs this under Xvfb";
    home_ = fs::temp_directory_path() / ("ovix-app-test-" + std::to_string(getpid()));
    fs::create_directories(home_);
  }
  void TearDown() override {
    std::error_code ignored;
    if (!home_.empty()) fs::remove_all(home_, ignored);
  }
  std::map<std::string, std::string> private_home() const {
    return {{"HOME", home_.string()},
            {"XDG_DATA_HOME", (home_ / "data").string()},
            {"XDG_CACHE_HOME", (home_ / "cache").string()},
            {"XDG_CONFIG_HOME", (home_ / "config").string()}};
  }
  fs::path home_;
};

TEST_F(Application, PageChecksFromInsideTheEmbeddedPage) {
  auto env = private_home();
  env["OVIX_TEST_SCRIPT"] = std::string(OVIX_SOURCE_DIR) + "/tests/app/page_checks.js";
  // Kept for a look at the window: build/app-test-window.png.
  env["OVIX_TEST_SCREENSHOT"] = std::string(OVIX_BUILD_DIR) + "/app-test-window.png";
  const ProgramRun run = run_desktop(env, {});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const json result = hook_result(run.out);
  ASSERT_TRUE(result.is_object()) << run.out << run.err;
  ASSERT_FALSE(result.contains("hookError")) << result.dump(2);

  EXPECT_EQ(result["origin"], "ovix://localhost");
  EXPECT_TRUE(result["rendered"]) << "the page rendered nothing into #root";

  // The command table answers through the bridge, with its own texts.
  EXPECT_EQ(result["roundTrip"], json({{"ok", false}, {"error", "command ovix_reveal_path missing required key path"}}));
  EXPECT_TRUE(result["token"]["ok"]) << result["token"].dump();
  EXPECT_TRUE(result["token"]["value"].is_string()) << result["token"].dump();
  EXPECT_EQ(result["unknown"], json({{"ok", false}, {"error", "Command ovix_RUN not found"}}));

  // Platform commands outside the grant are refused before anything runs.
  EXPECT_EQ(result["notGranted"], json({{"ok", false}, {"error", "Command plugin:window|set_title not allowed by ACL"}}));
  EXPECT_EQ(result["confirmCommand"], json({{"ok", false}, {"error", "Command plugin:dialog|confirm not allowed by ACL"}}));
  EXPECT_EQ(result["openPath"], json({{"ok", false}, {"error", "Command plugin:opener|open_path not allowed by ACL"}}));
  EXPECT_EQ(result["fileUrl"], json({{"ok", false}, {"error", "Not allowed to open url file:///etc/passwd"}}));

  // Granted platform commands that the page uses.
  EXPECT_TRUE(result["listenerId"].is_number_unsigned()) << result.dump(2);
  EXPECT_EQ(result["unlisten"], json({{"ok", true}, {"value", nullptr}}));
  EXPECT_TRUE(result["confirmReplaced"]);
  EXPECT_TRUE(result["alertReplaced"]);

  // The policy is in force: no unhashed inline script, no eval, no connection elsewhere.
  EXPECT_FALSE(result["inlineRan"]);
  EXPECT_FALSE(result["evalRan"]);
  EXPECT_TRUE(result["fetchRefused"]);
  std::vector<std::string> directives;
  for (const auto& violation : result["violations"]) directives.push_back(violation["directive"]);
  EXPECT_NE(std::find(directives.begin(), directives.end(), "script-src-elem"), directives.end()) << result["violations"].dump(2);
  EXPECT_NE(std::find(directives.begin(), directives.end(), "connect-src"), directives.end()) << result["violations"].dump(2);
  ASSERT_FALSE(result["violations"].empty());
  const std::string policy = result["violations"][0]["policy"];
  EXPECT_NE(policy.find("default-src 'self'; connect-src 'self' ipc: http://ipc.localhost https://ovix.app"),
            std::string::npos) << policy;
  EXPECT_NE(policy.find("script-src 'self' 'sha256-"), std::string::npos) << policy;

  // The page scripts: links that leave the page go to the opener; alert and confirm are native.
  EXPECT_EQ(result["links"], json({{"blankHttps", true}, {"ctrlMailto", true}, {"shiftTel", true}, {"blankFtp", false},
                                   {"blankWithMeta", false}, {"middleButton", false}, {"plainHash", false}}));
  EXPECT_EQ(result["sent"], json::parse(R"([
      {"cmd": "plugin:opener|open_url", "args": {"url": "https://ovix.app/guides/"}},
      {"cmd": "plugin:opener|open_url", "args": {"url": "mailto:someone@example.org"}},
      {"cmd": "plugin:opener|open_url", "args": {"url": "tel:+39061234"}},
      {"cmd": "plugin:dialog|message", "args": {"message": "Saved"}},
      {"cmd": "plugin:dialog|message", "args": {"message": "Approve?", "buttons": "YesNo"}}])"));
  EXPECT_EQ(result["confirmAnswer"], true);

  // Navigation to another origin is refused; the page stays.
  EXPECT_EQ(result["originAfterNavigation"], "ovix://localhost");
  EXPECT_TRUE(fs::exists(std::string(OVIX_BUILD_DIR) + "/app-test-window.png"));
}

TEST_F(Application, WithoutADisplayStartUpFailsWith101) {
  const ProgramRun run = run_desktop(private_home(), {"DISPLAY", "WAYLAND_DISPLAY"});
  EXPECT_EQ(run.exit_code, 101);
  EXPECT_NE(run.err.find("error while running application: cannot open display"), std::string::npos) << run.err;
}

}  // namespace
