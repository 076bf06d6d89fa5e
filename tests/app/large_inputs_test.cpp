// The real window given large and hostile inputs: a flood of project switches between a large
// tree and a small one, an engine that prints 64 MiB of control bytes, and a suggestion whose
// name is eight million characters long. Each costs its own request, the window goes on, and
// what it shows is the user's last choice.
#include <filesystem>
#include <fstream>
#include <string>

#include "app_support.hpp"

namespace {

using namespace ovix::app_test;
using nlohmann::json;
namespace fs = std::filesystem;

class LargeInputs : public Application {
 protected:
  // The environment of a window run with the fake engine answering from `answers`.
  std::map<std::string, std::string> window_env(const json& answers, const std::string& script) const {
    std::ofstream(home_ / "answers.json") << answers.dump();
    fs::create_directories(home_ / "OvixVault");
    auto env = private_home();
    env["OVIX_TEST_SCRIPT"] = script;
    env["OVIX_BIN"] = std::string(OVIX_BUILD_DIR) + "/ovix-fake-engine";
    env["OVIX_FAKE_ANSWERS"] = (home_ / "answers.json").string();
    env["OVIX_VAULT_ROOT"] = (home_ / "OvixVault").string();
    return env;
  }

  json run_window(const std::map<std::string, std::string>& env, std::uint64_t* peak_rss = nullptr) const {
    const ProgramRun run = Child("ovix-desktop", {}, env).finish(kWindowStep);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    const json result = hook_result(run.out);
    EXPECT_TRUE(result.is_object()) << run.out << run.err;
    EXPECT_FALSE(result.is_object() && (result.contains("error") || result.contains("hookError"))) << result.dump(2);
    if (peak_rss != nullptr) *peak_rss = run.peak_rss_bytes;
    return result;
  }
};

}  // namespace

TEST_F(LargeInputs, AFloodOfProjectSwitchesLeavesTheLastChoicesStatusAndCostsAboutOneRead) {
  // "big": 400,000 people, a 20 MB status answer; "small": nobody yet, two suggestions waiting
  // (Tree, Share and Secrets behind "More").
  const fs::path vault = home_ / "OvixVault";
  fs::create_directories(vault / "big/gedcom");
  {
    std::ofstream tree(vault / "big/gedcom/truth.ged", std::ios::binary);
    tree << "0 HEAD\n";
    for (int i = 1; i <= 400000; ++i) tree << "0 @I" << i << "@ INDI\n1 NAME Giuseppe" << i << " /Rossi/\n";
    tree << "0 TRLR\n";
  }
  write_file(vault / "small/proposals/a.json", R"({"status": "pending"})");
  write_file(vault / "small/proposals/b.json", R"({"status": "pending"})");
  const json answers = {{"project list", {{"stdout", R"([{"project_id": "big"}, {"project_id": "small"}])"}}}};
  const auto script = [&](int flood) {
    const fs::path path = home_ / ("flood-" + std::to_string(flood) + ".js");
    write_file(path,
               "const FLOOD = " + std::to_string(flood) + ";\n" + read_file(checks_script("switch_flood_checks.js")));
    return path.string();
  };

  const json big_shown = {{"shown", true},
                          {"statusFor", "big"},
                          {"chosen", "big"},
                          {"bar", {"home", "inbox", "research", "approve", "tree", "share", "secrets"}},
                          {"people", 400000}};
  std::uint64_t one_choice = 0, flood = 0;
  const json once = run_window(window_env(answers, script(0)), &one_choice);
  EXPECT_EQ(once["big"], big_shown) << once.dump(2);

  const json flooded = run_window(window_env(answers, script(8)), &flood);
  EXPECT_EQ(flooded["small"], json({{"shown", true},
                                    {"statusFor", "small"},
                                    {"chosen", "small"},
                                    {"bar", {"home", "inbox", "research", "approve"}},
                                    {"people", 0}}))
      << flooded.dump(2);
  EXPECT_EQ(flooded["big"], big_shown) << flooded.dump(2);
  // Sixteen switches to the large tree and back cost about what choosing it once does: the
  // reads take turns and those nobody waits for are dropped.
  ASSERT_GT(one_choice, 0u);
  EXPECT_LT(flood, 2 * one_choice) << "one choice " << (one_choice >> 20) << " MiB, the flood " << (flood >> 20)
                                   << " MiB";
}

TEST_F(LargeInputs, AnEngineAnswerOfControlBytesIsRefusedByTheProgramWithOneLine) {
  // 64 MiB of NUL bytes: within the engine's output cap, 403 MB once escaped. The program refuses
  // it before writing it; the page shows the line and the window goes on.
  const fs::path controls = home_ / "controls";
  write_file(controls, "");
  fs::resize_file(controls, 64u << 20);
  const json answers = {{"project list", {{"stdout", R"([{"project_id": "fam"}])"}}},
                        {"truth review", {{"stdout_file", controls.string()}}}};
  auto env = window_env(answers, checks_script("too_large_checks.js"));
  env["OVIX_TEST_SCREENSHOT"] = std::string(OVIX_BUILD_DIR) + "/app-test-control-bytes.png";
  std::uint64_t peak = 0;
  const json result = run_window(env, &peak);
  EXPECT_EQ(result["errorLines"],
            json({"This answer is too large to show in this window: 402.7 MB, and the window takes at most 32 MB."}))
      << result.dump(2);
  EXPECT_EQ(result["suggestions"], 0);
  EXPECT_EQ(result["callAnswered"], true);
  EXPECT_EQ(result["home"], true);
  // No process of the window comes near what escaping and handing over the answer took (2.2 GB).
  EXPECT_LT(peak, 1ull << 30) << (peak >> 20) << " MiB";
}

TEST_F(LargeInputs, ASuggestionNamedByEightMillionCharactersIsDrawnCut) {
  const std::string name = [] {
    std::string text;
    while (text.size() < 8000000) text += "Giuseppe Maria ";
    return text.substr(0, 8000000);
  }();
  const json queue = {{{"proposal_id", "prop_big"},
                       {"xref", "@I9@"},
                       {"display_name", name},
                       {"creates_indi", true},
                       {"fact", {{"tag", "BIRT"}}}},
                      {{"proposal_id", "prop_rec"}, {"xref", "@I1@"}, {"fact", {{"tag", "DEAT"}}}}};
  const json answers = {{"project list", {{"stdout", R"([{"project_id": "fam"}])"}}},
                        {"truth review", {{"stdout", queue.dump()}}}};
  auto env = window_env(answers, checks_script("long_name_checks.js"));
  env["OVIX_TEST_SCREENSHOT"] = std::string(OVIX_BUILD_DIR) + "/app-test-long-name.png";
  const json result = run_window(env);
  EXPECT_EQ(result["label"], name.substr(0, 200) + "\u2026");
  EXPECT_EQ(result["other"], "@I1@");
  EXPECT_EQ(result["status"], "2 suggestion(s) waiting");
  EXPECT_EQ(result["callAnswered"], true);
}
