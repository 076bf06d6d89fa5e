// The command table through the test driver: names, argument reading and its texts.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "commands.hpp"

#include "invoke_client.hpp"
#include "scratch_dir.hpp"

using nlohmann::json;
using ovix::test::InvokeClient;
using ovix::test::ScratchDir;

TEST(Dispatch, NamesMustMatchExactly) {
  InvokeClient driver;
  for (const std::string name :
       {"ovix_RUN", "ovix_run ", " ovix_run", "ovix_ru", "ovix_runx", "plugin:dialog|message", ""}) {
    const auto answer = driver.call(name, json::object());
    EXPECT_FALSE(answer.ok) << name;
    EXPECT_EQ(answer.error, "Command " + name + " not found");
  }
}

TEST(Dispatch, RequiredTextArguments) {
  InvokeClient driver;
  struct Case {
    std::string cmd;
    json args;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"ovix_reveal_path", json::object(), "command ovix_reveal_path missing required key path"},
      {"ovix_reveal_path",
       {{"path", nullptr}},
       "invalid args `path` for command `ovix_reveal_path`: invalid type: null, expected a string"},
      {"ovix_reveal_path",
       {{"path", 5}},
       "invalid args `path` for command `ovix_reveal_path`: invalid type: integer `5`, expected a string"},
      {"ovix_open_https_url",
       {{"url", true}},
       "invalid args `url` for command `ovix_open_https_url`: invalid type: boolean `true`, expected a string"},
      {"ovix_open_local_url",
       {{"url", json::array()}},
       "invalid args `url` for command `ovix_open_local_url`: invalid type: sequence, expected a string"},
      {"ovix_open_research_url",
       {{"url", json::object()}},
       "invalid args `url` for command `ovix_open_research_url`: invalid type: map, expected a string"},
      {"ovix_preview_local_dist",
       {{"path", 1.5}},
       "invalid args `path` for command `ovix_preview_local_dist`: invalid type: floating point `1.5`, expected a string"},
      {"ovix_preview_stop",
       {{"path", 7}},
       "invalid args `path` for command `ovix_preview_stop`: invalid type: integer `7`, expected a string"},
      {"ovix_stage_text_note", {{"filename", "a.txt"}}, "command ovix_stage_text_note missing required key text"},
      {"ovix_stage_text_note",
       {{"text", "x"}, {"filename", 3}},
       "invalid args `filename` for command `ovix_stage_text_note`: invalid type: integer `3`, expected a string"},
      // The first argument that cannot be read decides; the later one is not examined.
      {"ovix_project_status",
       {{"projectId", 1}, {"vaultRoot", 2}},
       "invalid args `projectId` for command `ovix_project_status`: invalid type: integer `1`, expected a string"},
      {"ovix_project_status", {{"vaultRoot", "/v"}}, "command ovix_project_status missing required key projectId"},
      {"ovix_platform_ocr", json::object(), "command ovix_platform_ocr missing required key args"},
      {"ovix_run", json::object(), "command ovix_run missing required key req"},
  };
  for (const auto& c : cases) {
    const auto answer = driver.call(c.cmd, c.args);
    EXPECT_FALSE(answer.ok) << c.cmd << " " << c.args.dump();
    EXPECT_EQ(answer.error, c.error) << c.cmd << " " << c.args.dump();
  }
}

TEST(Dispatch, SynchronousCallsAnswerInArrivalOrder) {
  InvokeClient driver;
  std::vector<int> ids;
  for (int i = 0; i < 20; ++i) ids.push_back(driver.send("ovix_reveal_path", json::object()));
  for (int id : ids) driver.wait(id);
  EXPECT_EQ(driver.arrival_order(), ids);
}

TEST(Dispatch, DriverAnswersEveryCallBeforeItEnds) {
  InvokeClient driver;
  driver.send_line("not json");
  driver.send("ovix_engine_status");
  driver.send("no_such_command");
  EXPECT_EQ(driver.finish(), 0);
  EXPECT_EQ(driver.arrival_order().size(), 2u);  // the malformed line is answered with id null
}

namespace {

// A file dialog that stays open until the test closes it.
class HeldDialogHost final : public ovix::DesktopHost {
 public:
  ovix::Result<std::optional<std::vector<std::string>>> pick_files(const std::string&,
                                                                   const std::vector<ovix::PickFilesFilter>&) override {
    std::unique_lock lock(mutex_);
    ++open_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return closed_; });
    return std::optional<std::vector<std::string>>{std::vector<std::string>{}};
  }
  bool wait_open(int count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return open_ >= count; });
  }
  void close_all() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int open_ = 0;
  bool closed_ = false;
};

// Answers collected from any thread.
class Answers {
 public:
  ovix::Reply reply_for(int id) {
    return [this, id](ovix::Result<std::string> answer) {
      std::lock_guard lock(mutex_);
      answers_.emplace(id, answer ? *answer : "error: " + answer.error());
      changed_.notify_all();
    };
  }
  std::optional<std::string> wait(int id) {
    std::unique_lock lock(mutex_);
    if (!changed_.wait_for(lock, std::chrono::seconds(10), [&] { return answers_.contains(id); })) return std::nullopt;
    return answers_.at(id);
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<int, std::string> answers_;
};

}  // namespace

TEST(Dispatch, TasksRunBesideEachOtherAndBesideTheSynchronousCommands) {
  HeldDialogHost host;
  Answers answers;
  {
    ovix::AppState state(host);
    struct CloseOnExit {  // an early return must not leave the state waiting for its tasks
      HeldDialogHost& host;
      ~CloseOnExit() { host.close_all(); }
    } close_on_exit{host};
    ASSERT_TRUE(ovix::invoke_handler(state, "ovix_pick_files", json::object(), answers.reply_for(1)));
    ASSERT_TRUE(ovix::invoke_handler(state, "ovix_pick_files", {{"opts", nullptr}}, answers.reply_for(2)));
    // Both dialogs are open at once, and a synchronous call is still answered meanwhile.
    EXPECT_TRUE(host.wait_open(2));
    ASSERT_TRUE(ovix::invoke_handler(state, "ovix_reveal_path", json::object(), answers.reply_for(3)));
    EXPECT_EQ(answers.wait(3), "error: command ovix_reveal_path missing required key path");
    host.close_all();
    EXPECT_EQ(answers.wait(1), "[]");
    EXPECT_EQ(answers.wait(2), "[]");
  }
}

TEST(Dispatch, StatusReadsAndTokensNeverWaitBehindASerialCommand) {
  // The opener writes what it opens to a named pipe here, so it is held until the test reads.
  ScratchDir dir;
  dir.write("vault/fam/gedcom/truth.ged", "0 @I1@ INDI\n1 NAME Maria /Rossi/\n");
  const std::string pipe = dir / "opened";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  InvokeClient driver({"OVIX_TEST_OPENER_LOG=" + pipe, "OVIX_VAULT_ROOT=" + (dir / "vault")});
  const int held = driver.send("ovix_open_https_url", {{"url", "https://fam.pages.dev/"}});
  const int stop = driver.send("ovix_preview_stop", {{"path", nullptr}});  // a serial command: after it
  const int status = driver.send("ovix_project_status", {{"projectId", "fam"}});
  const int engine = driver.send("ovix_engine_status");
  const int token = driver.send("ovix_issue_confirm_token");
  EXPECT_EQ(driver.wait(status).value["indiCount"], 1);
  EXPECT_TRUE(driver.wait(engine).value.is_object());
  EXPECT_TRUE(driver.wait(token).value.is_string());

  std::string opened;
  {
    std::ifstream reader(pipe);
    std::getline(reader, opened);
  }
  EXPECT_EQ(opened, "https://fam.pages.dev/");
  EXPECT_TRUE(driver.wait(held).ok) << driver.wait(held).error;
  EXPECT_TRUE(driver.wait(stop).ok);
  // The serial commands kept their order; the others had answered before either of them.
  const auto& order = driver.arrival_order();
  ASSERT_EQ(order.size(), 5u);
  EXPECT_EQ(std::vector<int>(order.end() - 2, order.end()), (std::vector<int>{held, stop}));
}

TEST(Dispatch, AStatusProbeThatWaitsHoldsNoOtherCommand) {
  // With no engine installed but uv, the status probe starts "uv run ovix --help". The stand-in
  // uv reads a named pipe first, so the probe waits until the test opens the pipe's other end.
  ScratchDir dir;
  const std::string pipe = dir / "probe-held";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  std::filesystem::create_directories(dir / "path");
  std::filesystem::create_directories(dir / "home");
  std::filesystem::create_directories(dir / "tmp");
  dir.write("vault/fam/gedcom/truth.ged", "0 @I1@ INDI\n1 NAME Maria /Rossi/\n");
  dir.write("share/dist/index.html", "<h1>Famiglia Rossi</h1>");
  InvokeClient driver({"UV_BIN=" + ovix::test::built_program("ovix-fake-engine"), "OVIX_FAKE_STDOUT_FILE=" + pipe,
                       "PATH=" + (dir / "path"), "HOME=" + (dir / "home"), "TMPDIR=" + (dir / "tmp"),
                       "OVIX_VAULT_ROOT=" + (dir / "vault"), "OVIX_TEST_OPENER_LOG=" + (dir / "opened.log"),
                       "OVIX_CONFIRM_NONCE_PATH=" + (dir / "nonces.json")},
                      {"OVIX_BIN", "USERPROFILE", "OVIX_FAKE_ANSWERS"});
  const int probe = driver.send("ovix_engine_status");
  const std::vector<std::pair<std::string, json>> others = {
      {"ovix_issue_confirm_token", json::object()},
      {"ovix_open_https_url", {{"url", "https://fam.pages.dev/"}}},
      {"ovix_preview_local_dist", {{"path", dir / "share/dist"}}},
      {"ovix_preview_stop", {{"path", nullptr}}},
      {"ovix_stage_text_note", {{"text", "Nonna Maria, born in Sellia"}}},
      {"ovix_project_status", {{"projectId", "fam"}}},
  };
  std::vector<int> ids;
  for (const auto& [cmd, args] : others) ids.push_back(driver.send(cmd, args));
  // Each is answered while the probe still waits: a command held behind it would keep this test
  // waiting here.
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const auto answer = driver.wait(ids[i]);
    EXPECT_TRUE(answer.ok) << others[i].first << ": " << answer.error;
  }
  EXPECT_EQ(driver.wait(ids.back()).value["indiCount"], 1);

  {
    std::ofstream release(pipe);
  }  // opens once the stand-in has opened its end; closing lets it go on
  const auto probed = driver.wait(probe);
  EXPECT_EQ(probed.value["tier"], "dev") << probed.raw_value;
  EXPECT_EQ(driver.arrival_order().back(), probe);
}
