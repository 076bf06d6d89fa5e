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
#include <fstream>
#include <functional>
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

// A program of the build folder, started with `env` added to this environment and `unset`
// removed from it; its output is collected while it runs.
class Child {
 public:
  Child(const std::string& name, const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
        const std::vector<std::string>& unset = {}) {
    int out_pipe[2], err_pipe[2];
    if (pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0) return;
    const std::string program = std::string(OVIX_BUILD_DIR) + "/" + name;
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
      _exit(127);
    }
    close(out_pipe[1]);
    close(err_pipe[1]);
    fds_[0] = {out_pipe[0], POLLIN, 0};
    fds_[1] = {err_pipe[0], POLLIN, 0};
  }
  ~Child() {
    if (pid_ > 0 && !waited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    for (auto& fd : fds_) {
      if (fd.fd >= 0) close(fd.fd);
    }
  }

  // Reads output until `text` has appeared on standard output, or the streams end, or time is up.
  bool wait_for_output(std::string_view text, std::chrono::seconds limit) {
    return read_until([&] { return run_.out.find(text) != std::string::npos; }, limit);
  }
  // Reads the rest of the output and waits for the program's end (killing it after `limit`).
  ProgramRun finish(std::chrono::seconds limit) {
    if (!read_until([] { return false; }, limit) && pid_ > 0) kill(pid_, SIGKILL);
    int status = 0;
    if (pid_ > 0) waitpid(pid_, &status, 0);
    waited_ = true;
    run_.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run_;
  }

 private:
  // True when `done` held, or the streams ended; false when time ran out.
  bool read_until(const std::function<bool()>& done, std::chrono::seconds limit) {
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

  pid_t pid_ = -1;
  bool waited_ = false;
  pollfd fds_[2] = {{-1, 0, 0}, {-1, 0, 0}};
  ProgramRun run_;
};

ProgramRun run_desktop(const std::map<std::string, std::string>& env, const std::vector<std::string>& unset) {
  return Child("ovix-desktop", {}, env, unset).finish(std::chrono::seconds(45));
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
            {"XDG_CONFIG_HOME", (home_ / "config").string()},
            {"NO_AT_BRIDGE", "1"}};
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
  // The page's scheme counts as secure: clipboard and crypto are there.
  EXPECT_EQ(result["secureContext"], true);
  EXPECT_EQ(result["secureApis"], true);
  EXPECT_TRUE(result["rendered"]) << "the page rendered nothing into #root";

  // The command table answers through the bridge, with its own texts.
  EXPECT_EQ(result["roundTrip"],
            json({{"ok", false}, {"error", "command ovix_reveal_path missing required key path"}}));
  EXPECT_TRUE(result["token"]["ok"]) << result["token"].dump();
  EXPECT_TRUE(result["token"]["value"].is_string()) << result["token"].dump();
  EXPECT_EQ(result["unknown"], json({{"ok", false}, {"error", "Command ovix_RUN not found"}}));

  // Every file with the type of its extension; the policy comes with HTML pages only.
  EXPECT_EQ(result["served"], json::parse(R"({
      "page": {"type": "text/html", "policy": true},
      "bundle": {"type": "text/javascript", "policy": false},
      "stylesheet": {"type": "text/css", "policy": false},
      "mark": {"type": "image/svg+xml", "policy": false},
      "elsewhere": {"type": "text/html", "policy": true}})"))
      << result["served"].dump(2);

  // Malformed messages are refused with a text; the bridge answers the next call as usual.
  const json not_a_call = {{"ok", false}, {"error", "invalid IPC message: expected an object with a `cmd` text"}};
  EXPECT_EQ(
      result["malformed"],
      json({not_a_call,
            not_a_call,
            not_a_call,
            not_a_call,
            not_a_call,
            {{"ok", false}, {"error", "command ovix_reveal_path missing required key path"}},
            {{"ok", false}, {"error", "command message missing required key message"}},
            {{"ok", false},
             {"error",
              "invalid args `path` for command `ovix_reveal_path`: invalid type: integer `5`, expected a string"}},
            {{"ok", false}, {"error", "invalid IPC message: nested deeper than 256 levels"}},
            true}));

  // Platform commands outside the grant are refused before anything runs.
  EXPECT_EQ(result["notGranted"],
            json({{"ok", false}, {"error", "Command plugin:window|set_title not allowed by ACL"}}));
  EXPECT_EQ(result["confirmCommand"],
            json({{"ok", false}, {"error", "Command plugin:dialog|confirm not allowed by ACL"}}));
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
  EXPECT_NE(std::find(directives.begin(), directives.end(), "script-src-elem"), directives.end())
      << result["violations"].dump(2);
  EXPECT_NE(std::find(directives.begin(), directives.end(), "connect-src"), directives.end())
      << result["violations"].dump(2);
  ASSERT_FALSE(result["violations"].empty());
  const std::string policy = result["violations"][0]["policy"];
  EXPECT_NE(policy.find("default-src 'self'; connect-src 'self' ipc: http://ipc.localhost https://ovix.app"),
            std::string::npos)
      << policy;
  EXPECT_NE(policy.find("script-src 'self' 'sha256-"), std::string::npos) << policy;

  // The page scripts: links that leave the page go to the opener; alert and confirm are native.
  EXPECT_EQ(result["links"], json({{"blankHttps", true},
                                   {"ctrlMailto", true},
                                   {"shiftTel", true},
                                   {"blankFtp", false},
                                   {"blankWithMeta", false},
                                   {"middleButton", false},
                                   {"plainHash", false}}));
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

TEST_F(Application, FrameListsTheEngineProjectsThroughTheRealBridge) {
  auto env = private_home();
  const fs::path records = fs::temp_directory_path() / ("ovix-app-frame-" + std::to_string(::getpid()));
  fs::create_directories(records);
  env["OVIX_TEST_SCRIPT"] = std::string(OVIX_SOURCE_DIR) + "/tests/app/frame_checks.js";
  env["OVIX_BIN"] = std::string(OVIX_BUILD_DIR) + "/ovix-fake-engine";
  env["OVIX_FAKE_STDOUT"] = R"([{"project_id": "rossi-family", "created": "2026-01-02"}, {"project_id": "bianchi"}])";
  env["OVIX_FAKE_RECORD_DIR"] = records.string();
  const ProgramRun run = run_desktop(env, {});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const json result = hook_result(run.out);
  ASSERT_TRUE(result.is_object()) << run.out << run.err;
  ASSERT_FALSE(result.contains("hookError")) << result.dump(2);

  EXPECT_TRUE(result["frame"]);
  EXPECT_NE(std::find(result["navigation"].begin(), result["navigation"].end(), "home"), result["navigation"].end())
      << result.dump(2);
  EXPECT_EQ(result["projects"], json({"", "rossi-family", "bianchi"})) << result.dump(2);
  EXPECT_EQ(result["chosen"], "rossi-family") << result.dump(2);

  // The listing really went through the command table to the engine program.
  bool listed = false;
  for (const auto& entry : fs::directory_iterator(records)) {
    std::ifstream in(entry.path());
    const json record = json::parse(in, nullptr, false);
    if (record.is_object() && record["argv"].is_array()) {
      listed = listed || record["argv"] == json({"project", "list", "--json"});
    }
  }
  EXPECT_TRUE(listed) << "no engine run of project.list was recorded";
  fs::remove_all(records);
}

TEST_F(Application, FilesDraggedOntoTheWindowReachThePage) {
  const std::vector<std::string> files = {(home_ / "a b.txt").string(), (home_ / "\u00e8.pdf").string()};
  for (const auto& file : files) std::ofstream(file) << "x";
  auto env = private_home();
  env["OVIX_TEST_SCRIPT"] = std::string(OVIX_SOURCE_DIR) + "/tests/app/drop_checks.js";
  Child desktop("ovix-desktop", {}, env);
  ASSERT_TRUE(desktop.wait_for_output("ovix-test-title ovix-test-ready", std::chrono::seconds(30)));
  // The window sits at the screen's top left corner (no window manager under Xvfb).
  std::vector<std::string> drag_args = {"drag", "400", "300"};
  drag_args.insert(drag_args.end(), files.begin(), files.end());
  const ProgramRun drag = Child("ovix-x-input", drag_args, {}).finish(std::chrono::seconds(30));
  ASSERT_EQ(drag.exit_code, 0) << drag.err;
  const ProgramRun run = desktop.finish(std::chrono::seconds(30));
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const json result = hook_result(run.out);
  ASSERT_TRUE(result.is_object() && result.contains("events")) << run.out << run.err;

  // One drag that passes over the window and goes back, one that drops; runs of drag-over are
  // folded into one.
  std::vector<std::string> names;
  for (const auto& event : result["events"]) {
    const std::string name = event["name"];
    if (names.empty() || name != "ovix://drag-over" || names.back() != name) names.push_back(name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"ovix://drag-enter", "ovix://drag-over", "ovix://drag-leave",
                                             "ovix://drag-enter", "ovix://drag-over", "ovix://drag-drop"}))
      << result.dump(1);
  for (const auto& event : result["events"]) {
    const std::string name = event["name"];
    if (name == "ovix://drag-enter" || name == "ovix://drag-drop") {
      EXPECT_EQ(event["payload"]["paths"], json(files)) << name;
      EXPECT_TRUE(event["payload"]["position"]["x"].is_number()) << name;
    } else if (name == "ovix://drag-over") {
      EXPECT_TRUE(event["payload"]["position"]["y"].is_number());
    } else {
      EXPECT_TRUE(event["payload"].is_null()) << name;
    }
  }
  const json& last = result["events"].back();
  EXPECT_EQ(last["name"], "ovix://drag-drop");
  EXPECT_EQ(last["payload"]["position"], json({{"x", 415}, {"y", 310}}));
}

TEST_F(Application, NativeQuestionAnswersWhenClosed) {
  auto env = private_home();
  env["OVIX_TEST_SCRIPT"] = std::string(OVIX_SOURCE_DIR) + "/tests/app/dialog_checks.js";
  Child desktop("ovix-desktop", {}, env);
  // Escape closes the box without a button: a yes/no question then answers "No".
  const ProgramRun key =
      Child("ovix-x-input", {"key", "Ovix test question", "Escape"}, {}).finish(std::chrono::seconds(30));
  ASSERT_EQ(key.exit_code, 0) << "the question box did not show: " << key.err;
  const ProgramRun run = desktop.finish(std::chrono::seconds(30));
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const json result = hook_result(run.out);
  ASSERT_TRUE(result.is_object()) << run.out << run.err;
  EXPECT_EQ(result["answer"], json({{"ok", true}, {"value", "No"}}));
  EXPECT_GT(result["ticks"].get<int>(), 0) << "the page stood still while the box was open";
}

TEST_F(Application, NativeFileDialogAnswersTheChosenFiles) {
  const std::string file = (home_ / "Photo.PNG").string();
  std::ofstream(file) << "x";
  auto env = private_home();
  env["OVIX_TEST_SCRIPT"] = std::string(OVIX_SOURCE_DIR) + "/tests/app/pick_checks.js";
  Child desktop("ovix-desktop", {}, env);
  const ProgramRun pick = Child("ovix-x-input", {"type", "Ovix test pick", file}, {}).finish(std::chrono::seconds(30));
  ASSERT_EQ(pick.exit_code, 0) << "the file dialog did not show: " << pick.err;
  const ProgramRun cancel =
      Child("ovix-x-input", {"key", "Ovix test cancel", "Escape"}, {}).finish(std::chrono::seconds(30));
  ASSERT_EQ(cancel.exit_code, 0) << "the second file dialog did not show: " << cancel.err;
  const ProgramRun run = desktop.finish(std::chrono::seconds(30));
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const json result = hook_result(run.out);
  ASSERT_TRUE(result.is_object()) << run.out << run.err;
  EXPECT_EQ(result["chosen"], json({{"ok", true}, {"value", {file}}}));
  EXPECT_EQ(result["cancelled"], json({{"ok", true}, {"value", json::array()}}));
}

TEST_F(Application, EndsWhenClosedWithAFileDialogOpen) {
  auto env = private_home();
  env["OVIX_TEST_SCRIPT"] = std::string(OVIX_SOURCE_DIR) + "/tests/app/quit_checks.js";
  // A worker waits for the dialog's answer; closing the window must not leave it waiting.
  const ProgramRun run = run_desktop(env, {});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(hook_result(run.out), "closing");
}

TEST_F(Application, PageStorageOutlivesTheProgram) {
  // The page keeps its preferences in its origin's local storage: they must survive a restart.
  auto env = private_home();
  env["OVIX_TEST_SCRIPT"] = std::string(OVIX_SOURCE_DIR) + "/tests/app/storage_checks.js";
  const ProgramRun first = run_desktop(env, {});
  ASSERT_EQ(first.exit_code, 0) << first.err;
  EXPECT_EQ(hook_result(first.out), json({{"before", nullptr}}));
  const ProgramRun second = run_desktop(env, {});
  ASSERT_EQ(second.exit_code, 0) << second.err;
  EXPECT_EQ(hook_result(second.out), json({{"before", "kept"}}));
}

TEST_F(Application, WithoutADisplayStartUpFailsWith101) {
  const ProgramRun run = run_desktop(private_home(), {"DISPLAY", "WAYLAND_DISPLAY"});
  EXPECT_EQ(run.exit_code, 101);
  EXPECT_NE(run.err.find("error while running application: cannot open display"), std::string::npos) << run.err;
}

}  // namespace
