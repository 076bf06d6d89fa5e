// The real application under a display: the embedded page in the web view, checked from inside
// the page through the shell's test hook (OVIX_TEST_SCRIPT). The frame's and the shell's own
// checks; each screen has its own <screen>_test.cpp beside this file.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app_support.hpp"

namespace {

using namespace ovix::app_test;
using nlohmann::json;
namespace fs = std::filesystem;

}  // namespace

TEST_F(Application, PageChecksFromInsideTheEmbeddedPage) {
  auto env = private_home();
  env["OVIX_TEST_SCRIPT"] = checks_script("page_checks.js");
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
  env["OVIX_TEST_SCRIPT"] = checks_script("frame_checks.js");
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
  EXPECT_EQ(result["projects"], json({"rossi-family", "bianchi"})) << result.dump(2);
  EXPECT_EQ(result["rows"], json::parse(R"([["rossi-family", "Find", "2026-01-02"], ["bianchi", "Find"]])"))
      << result.dump(2);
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

TEST_F(Application, ScreensComeWithTheirOwnCodeOnTheirFirstVisit) {
  auto env = private_home();
  env["OVIX_TEST_SCRIPT"] = checks_script("chunks_checks.js");
  env["OVIX_BIN"] = std::string(OVIX_BUILD_DIR) + "/ovix-fake-engine";
  env["OVIX_FAKE_STDOUT"] = "[]";
  const ProgramRun run = run_desktop(env, {});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const json result = hook_result(run.out);
  ASSERT_TRUE(result.is_object()) << run.out << run.err;
  ASSERT_FALSE(result.contains("hookError")) << result.dump(2);
  SCOPED_TRACE(result.dump(1));

  // At start: Home, drawn from the page's own script, which loads the six other screens by name.
  EXPECT_EQ(result["home"], true);
  EXPECT_EQ(result["panesBefore"], json({"home"}));
  EXPECT_EQ(result["entryHoldsSecrets"], false);
  EXPECT_EQ(result["entryHoldsDocuments"], false);
  EXPECT_EQ(result["screenChunks"], 6);
  // Opened: its code came from the table, admitted by the served policy, and drawn in its pane.
  EXPECT_EQ(result["secretsDrawn"], true);
  EXPECT_EQ(result["secretsHeading"], "Secrets");
  EXPECT_EQ(result["homeHidden"], true);
  EXPECT_EQ(result["sameSecrets"], true);
  EXPECT_EQ(result["panesAfter"], json({"home", "secrets"}));
  EXPECT_EQ(result["violations"], json::array());
}

TEST_F(Application, AnAnswerTooLargeForTheWindowIsRefusedWithOneLine) {
  // 140,000 suggestions: about 35 MB of answer, more than the window takes (32 MB), under the
  // engine's output cap.
  json suggestions = json::array();
  for (int i = 1; i <= 140000; ++i) {
    const std::string n = std::to_string(i);
    suggestions.push_back(
        {{"proposal_id", "prop_" + n},
         {"xref", "@I" + n + "@"},
         {"display_name", "Giuseppe Maria Rossi del Vecchio " + n},
         {"evidence_packet_id", "ep_" + n},
         {"status", "pending"},
         {"fact",
          {{"tag", "BIRT"}, {"date", "12 MAR 1923"}, {"place", "Sellia Marina, Catanzaro, Calabria, Italia"}}}});
  }
  // In a file of its own: the fake engine reads its whole answers file on every run.
  const fs::path review = home_ / "review.json";
  std::ofstream(review) << suggestions.dump();
  const json answers = {{"project list", {{"stdout", R"([{"project_id": "fam"}])"}}},
                        {"truth review", {{"stdout_file", review.string()}}}};
  std::ofstream(home_ / "answers.json") << answers.dump();
  fs::create_directories(home_ / "OvixVault");
  auto env = private_home();
  env["OVIX_TEST_SCRIPT"] = checks_script("too_large_checks.js");
  env["OVIX_TEST_SCREENSHOT"] = std::string(OVIX_BUILD_DIR) + "/app-test-too-large.png";
  env["OVIX_BIN"] = std::string(OVIX_BUILD_DIR) + "/ovix-fake-engine";
  env["OVIX_FAKE_ANSWERS"] = (home_ / "answers.json").string();
  env["OVIX_VAULT_ROOT"] = (home_ / "OvixVault").string();
  const ProgramRun run = Child("ovix-desktop", {}, env).finish(kWindowStep);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const json result = hook_result(run.out);
  ASSERT_TRUE(result.is_object()) << run.out << run.err;
  ASSERT_FALSE(result.contains("error") || result.contains("hookError")) << result.dump(2);

  EXPECT_EQ(result["refused"], true) << result.dump(2);
  ASSERT_EQ(result["errorLines"].size(), 1u) << result.dump(2);
  const std::string line = result["errorLines"][0];
  EXPECT_TRUE(line.starts_with("This answer is too large to show in this window: 35.")) << line;
  EXPECT_TRUE(line.ends_with(" MB, and the window takes at most 32 MB.")) << line;
  EXPECT_EQ(result["suggestions"], 0);
  EXPECT_EQ(result["callAnswered"], true);
  EXPECT_EQ(result["home"], true);
}

TEST_F(Application, ATreeTooLargeToShowIsSaidInOneLineOfTheFrame) {
  // A million records with no name: a status answer of about 33 MB, more than the window takes.
  const fs::path vault = home_ / "OvixVault";
  fs::create_directories(vault / "huge" / "gedcom");
  fs::create_directories(vault / "small" / "gedcom");
  {
    std::ofstream tree(vault / "huge" / "gedcom" / "truth.ged");
    tree << "0 HEAD\n";
    for (int i = 1; i <= 1000000; ++i) tree << "0 @I" << i << "@ INDI\n";
    tree << "0 TRLR\n";
  }
  write_file(vault / "small" / "gedcom" / "truth.ged",
             "0 @I1@ INDI\n1 NAME Maria /Rossi/\n0 @I2@ INDI\n1 NAME Luigi /Rossi/\n0 TRLR\n");
  const json answers = {{"project list", {{"stdout", R"([{"project_id": "huge"}, {"project_id": "small"}])"}}}};
  write_file(home_ / "answers.json", answers.dump());
  auto env = private_home();
  env["OVIX_TEST_SCRIPT"] = checks_script("tree_too_large_checks.js");
  env["OVIX_TEST_SCREENSHOT"] = std::string(OVIX_BUILD_DIR) + "/app-test-tree-too-large.png";
  env["OVIX_BIN"] = std::string(OVIX_BUILD_DIR) + "/ovix-fake-engine";
  env["OVIX_FAKE_ANSWERS"] = (home_ / "answers.json").string();
  env["OVIX_VAULT_ROOT"] = vault.string();
  const ProgramRun run = run_desktop(env, {});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const json result = hook_result(run.out);
  ASSERT_TRUE(result.is_object()) << run.out << run.err;
  ASSERT_FALSE(result.contains("error") || result.contains("hookError")) << result.dump(2);

  const json with_people = {"Home", "Documents", "Find", "Approve", "Tree", "Share", "Secrets"};
  EXPECT_EQ(result["small"], json({{"bar", with_people}, {"line", ""}})) << result.dump(2);
  // The program's own line, with the size of the tree; the bar as for a status that could not be
  // read: the screens that need people are behind "More".
  const std::string line =
      "This tree is too large to show in this window: 1,000,000 people take 32.9 MB, and the window takes at most 32 MB.";
  EXPECT_EQ(result["huge"], json({{"bar", {"Home", "Documents", "Find", "More"}}, {"line", line}})) << result.dump(2);
  EXPECT_EQ(result["smallAgain"], json({{"bar", with_people}, {"line", ""}})) << result.dump(2);
  EXPECT_EQ(result["tree"], true);
  EXPECT_EQ(result["treeSaysEmpty"], false);
  EXPECT_EQ(result["lineOnTree"], line);
  EXPECT_EQ(result["alerts"], json({line})) << result.dump(2);
}

TEST_F(Application, FilesDraggedOntoTheWindowReachThePage) {
  const std::vector<std::string> files = {(home_ / "a b.txt").string(), (home_ / "\u00e8.pdf").string()};
  for (const auto& file : files) std::ofstream(file) << "x";
  auto env = private_home();
  env["OVIX_TEST_SCRIPT"] = checks_script("drop_checks.js");
  Child desktop("ovix-desktop", {}, env);
  ASSERT_TRUE(desktop.wait_for_output("ovix-test-title ovix-test-ready", kWindowStep));
  // The window sits at the screen's top left corner (no window manager under Xvfb).
  std::vector<std::string> drag_args = {"drag", "400", "300"};
  drag_args.insert(drag_args.end(), files.begin(), files.end());
  const ProgramRun drag = Child("ovix-x-input", drag_args, {}).finish(kWindowStep);
  ASSERT_EQ(drag.exit_code, 0) << how_it_ended(drag);
  const ProgramRun run = desktop.finish(kWindowStep);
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

TEST_F(Application, NativeQuestionDefaultsToNoAndAnswersNoWhenClosed) {
  auto env = private_home();
  env["OVIX_TEST_SCRIPT"] = checks_script("dialog_checks.js");
  Child desktop("ovix-desktop", {}, env);
  // Return on the freshly opened box presses its default button.
  const ProgramRun enter = Child("ovix-x-input", {"key", "Ovix test question", "Return"}, {}).finish(kWindowStep);
  ASSERT_EQ(enter.exit_code, 0) << "the question box did not show: " << enter.err;
  // Which button had the focus when the box got the keyboard, before the key reached it.
  const auto focus = desktop.wait_for_line("ovix-test-dialog-focus ", kWindowStep);
  ASSERT_TRUE(focus.has_value()) << desktop.finish(std::chrono::seconds(5)).out;
  EXPECT_EQ(json::parse(*focus), json({{"focus", "_No"}, {"default", "_No"}, {"focusVisible", true}}));
  // Escape closes the box without a button: a yes/no question then answers "No".
  const ProgramRun escape =
      Child("ovix-x-input", {"key", "Ovix test question again", "Escape"}, {}).finish(kWindowStep);
  ASSERT_EQ(escape.exit_code, 0) << "the second question box did not show: " << escape.err;
  const ProgramRun run = desktop.finish(std::chrono::seconds(30));
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const json result = hook_result(run.out);
  ASSERT_TRUE(result.is_object()) << run.out << run.err;
  const json no = {{"ok", true}, {"value", "No"}};
  EXPECT_EQ(result["answers"], json({no, no}));
  EXPECT_GT(result["ticks"].get<int>(), 0) << "the page stood still while the box was open";
}

TEST_F(Application, NativeFileDialogAnswersTheChosenFiles) {
  const std::string file = (home_ / "Photo.PNG").string();
  std::ofstream(file) << "x";
  auto env = private_home();
  env["OVIX_TEST_SCRIPT"] = checks_script("pick_checks.js");
  Child desktop("ovix-desktop", {}, env);
  const ProgramRun pick = Child("ovix-x-input", {"type", "Ovix test pick", file}, {}).finish(kWindowStep);
  ASSERT_EQ(pick.exit_code, 0) << "the file dialog did not show: " << pick.err;
  const ProgramRun cancel = Child("ovix-x-input", {"key", "Ovix test cancel", "Escape"}, {}).finish(kWindowStep);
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
  env["OVIX_TEST_SCRIPT"] = checks_script("quit_checks.js");
  // A worker waits for the dialog's answer; closing the window must not leave it waiting.
  const ProgramRun run = run_desktop(env, {});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(hook_result(run.out), "closing");
}

TEST_F(Application, PageStorageOutlivesTheProgram) {
  // The page keeps its preferences in its origin's local storage: they must survive a restart.
  auto env = private_home();
  env["OVIX_TEST_SCRIPT"] = checks_script("storage_checks.js");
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
