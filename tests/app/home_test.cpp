// Home in the real window with the fake engine: a first start creates a project and saves the
// note of who the user looks for (the engine runs and the staged note as the engine received
// them), and the support report reaches the system clipboard on a real key press.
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

// The argument lists of the engine runs recorded in `folder`, in the order they started.
std::vector<json> recorded_argvs(const fs::path& folder) {
  std::vector<std::pair<long long, json>> runs;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    const json record = json::parse(in, nullptr, false);
    if (record.is_object() && record["argv"].is_array())
      runs.emplace_back(record["start_ns"].get<long long>(), record["argv"]);
  }
  std::sort(runs.begin(), runs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<json> argvs;
  for (auto& [start, argv] : runs) argvs.push_back(std::move(argv));
  return argvs;
}

}  // namespace

TEST_F(Application, HomeCreatesAProjectAndSavesTheNoteBeforeFind) {
  const fs::path records = home_ / "records";
  fs::create_directories(records);
  const fs::path answers = home_ / "answers.json";
  // The listing after the creation takes a while, so the creation message can be read meanwhile.
  std::ofstream(answers) << R"({
    "project list": [{"stdout": "[]"}, {"stdout": "[{\"project_id\": \"my-family\"}]", "sleep_ms": 2000}],
    "project new": {"stdout": "{\"project_id\": \"my-family\"}"},
    "intake read": {"stderr": "no notes yet", "exit": 1},
    "intake add": {"stdout": "{\"added\": 1}"}
  })";
  auto env = private_home();
  env["OVIX_TEST_SCRIPT"] = checks_script("home_checks.js");
  env["OVIX_TEST_SCREENSHOT"] = std::string(OVIX_BUILD_DIR) + "/app-test-home.png";
  env["OVIX_BIN"] = std::string(OVIX_BUILD_DIR) + "/ovix-fake-engine";
  env["OVIX_FAKE_ANSWERS"] = answers.string();
  env["OVIX_FAKE_RECORD_DIR"] = records.string();
  const ProgramRun run = run_desktop(env, {});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const json result = hook_result(run.out);
  ASSERT_TRUE(result.is_object()) << run.out << run.err;
  ASSERT_FALSE(result.contains("hookError")) << result.dump(2);

  EXPECT_EQ(result["firstStatus"], "No family projects yet \u2014 create one below");
  EXPECT_EQ(result["created"], "Created \u201cmy-family\u201d \u2014 enter who you\u2019re looking for below");
  EXPECT_EQ(result["chip"], "my-family");
  EXPECT_EQ(result["year"], "1923");
  EXPECT_EQ(result["findLabel"], "Find records for Maria");
  EXPECT_EQ(result["current"], "research") << result.dump(2);
  EXPECT_EQ(result["saved"], "Saved Maria Russo \u2014 opening Find with search links\u2026") << result.dump(2);
  EXPECT_TRUE(result["error"].is_null()) << result.dump(2);
  EXPECT_EQ(result["autoFindTaken"], true);

  // The engine was asked to create the project, to take the staged note into it, and then Find
  // asked for its search plan.
  const std::vector<json> argvs = recorded_argvs(records);
  std::vector<json> created, added;
  std::size_t added_at = argvs.size(), planned_at = argvs.size();
  for (std::size_t i = 0; i < argvs.size(); ++i) {
    const json& argv = argvs[i];
    if (argv.size() >= 2 && argv[0] == "project" && argv[1] == "new") created.push_back(argv);
    if (argv.size() >= 2 && argv[0] == "intake" && argv[1] == "add") {
      added.push_back(argv);
      added_at = i;
    }
    if (argv == json({"find", "plan", "--project", "my-family", "--json"}) && planned_at == argvs.size())
      planned_at = i;
  }
  EXPECT_LT(added_at, planned_at) << json(argvs).dump();
  EXPECT_NE(planned_at, argvs.size()) << json(argvs).dump();
  ASSERT_EQ(created.size(), 1u) << json(argvs).dump();
  EXPECT_EQ(created[0], json({"project", "new", "my-family"}));
  ASSERT_EQ(added.size(), 1u) << json(argvs).dump();
  ASSERT_EQ(added[0].size(), 5u) << added[0].dump();
  EXPECT_EQ(json(std::vector<json>(added[0].begin(), added[0].begin() + 4)),
            json({"intake", "add", "--project", "my-family"}));
  const fs::path note = added[0][4].get<std::string>();
  EXPECT_TRUE(note.string().starts_with(fs::temp_directory_path().string())) << note;
  EXPECT_TRUE(note.filename().string().starts_with("ovix-note-")) << note;
  EXPECT_TRUE(note.filename().string().ends_with("-what-i-know.txt")) << note;
  EXPECT_EQ(read_file(note), "Subject: Maria Russo\nBirth: 1923\nPlace: Bisacquino");
  std::error_code ignored;
  fs::remove(note, ignored);
}

TEST_F(Application, HomeCopiesTheSupportReportToTheClipboard) {
  const fs::path answers = home_ / "answers.json";
  std::ofstream(answers) << R"({
    "project list": {"stdout": "[]"},
    "support pack": {"stdout": "# Ovix support pack\n- engine_ok: true\n- via: OVIX_BIN"}
  })";
  auto env = private_home();
  env["OVIX_TEST_SCRIPT"] = checks_script("home_copy_checks.js");
  env["OVIX_BIN"] = std::string(OVIX_BUILD_DIR) + "/ovix-fake-engine";
  env["OVIX_FAKE_ANSWERS"] = answers.string();
  Child desktop("ovix-desktop", {}, env);
  ASSERT_TRUE(desktop.wait_for_output("ovix-test-title home-copy-ready", kWindowStep));
  // A real key press on the focused button: the user's own action, which the clipboard needs.
  const ProgramRun key = Child("ovix-x-input", {"key", "Ovix", "Return"}, {}).finish(kWindowStep);
  ASSERT_EQ(key.exit_code, 0) << key.err;
  ASSERT_TRUE(desktop.wait_for_output("ovix-test-title home-copied", std::chrono::seconds(30)));
  const ProgramRun clipboard = Child("ovix-x-input", {"clipboard"}, {}).finish(kWindowStep);
  // Escape ends the script.
  EXPECT_EQ(Child("ovix-x-input", {"key", "Ovix", "Escape"}, {}).finish(kWindowStep).exit_code, 0);
  const ProgramRun run = desktop.finish(kWindowStep);
  const json result = hook_result(run.out);

  const std::string report = "# Ovix support pack\n- engine_ok: true\n- via: OVIX_BIN";
  EXPECT_EQ(clipboard.exit_code, 0) << clipboard.err;
  EXPECT_EQ(clipboard.out, report);
  ASSERT_TRUE(result.is_object()) << run.out << run.err;
  // Copied, so there is no box to copy it from by hand.
  EXPECT_EQ(
      result["pressed"],
      "Support report copied \u2014 paste it into a message to Ovix support at ovix.app/support/ (no certificates).");
  EXPECT_EQ(result["fallback"], false);
}
