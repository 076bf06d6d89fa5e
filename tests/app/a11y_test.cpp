// Accessibility of every screen in the real window, with the fake engine and a small family:
// axe-core, run inside the page through the test hook, checks each screen with its data shown.
#include <filesystem>
#include <fstream>
#include <string>

#include "app_support.hpp"

namespace {

using namespace ovix::app_test;
using nlohmann::json;
namespace fs = std::filesystem;

}  // namespace

TEST_F(Application, EveryScreenPassesTheAccessibilityRulesInTheRealWindow) {
  // The family, as the application's status command reads it: two people and one suggestion.
  const fs::path project = home_ / "OvixVault" / "fam";
  write_file(project / "gedcom" / "truth.ged",
             "0 HEAD\n0 @I1@ INDI\n1 NAME Maria /Rossi/\n0 @I2@ INDI\n1 NAME Giuseppe /Bianchi/\n0 TRLR\n");
  write_file(project / "proposals" / "prop_1.json", R"({"proposal_id": "prop_1", "status": "pending"})");
  // The test hook runs one script: axe-core's source (the page's own policy admits no other
  // script), then the checks.
  const fs::path axe_source = fs::path(OVIX_SOURCE_DIR) / "web/node_modules/axe-core/axe.min.js";
  const std::string axe = read_file(axe_source);
  ASSERT_FALSE(axe.empty()) << "no " << axe_source << " (npm ci in web/ installs it)";
  const fs::path script = home_ / "a11y_checks.js";
  std::ofstream(script) << axe << "\n" << read_file(checks_script("a11y_checks.js"));

  // Each colour scheme in a program of its own, the toolkit's theme choosing the page's scheme;
  // each with storage of its own, so that both start alike.
  for (const auto& [scheme, theme] : {std::pair{"light", "Adwaita"}, std::pair{"dark", "Adwaita:dark"}}) {
    SCOPED_TRACE(scheme);
    auto env = private_home();
    env["XDG_DATA_HOME"] = (home_ / scheme / "data").string();
    env["XDG_CACHE_HOME"] = (home_ / scheme / "cache").string();
    env["GTK_THEME"] = theme;
    env["OVIX_TEST_SCRIPT"] = script.string();
    env["OVIX_TEST_SCREENSHOT"] = std::string(OVIX_BUILD_DIR) + "/app-test-a11y-" + scheme + ".png";
    env["OVIX_BIN"] = std::string(OVIX_BUILD_DIR) + "/ovix-fake-engine";
    env["OVIX_FAKE_ANSWERS"] = std::string(OVIX_SOURCE_DIR) + "/tests/app/a11y_answers.json";
    env["OVIX_VAULT_ROOT"] = (home_ / "OvixVault").string();
    const ProgramRun run = run_desktop(env, {});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const json result = hook_result(run.out);
    ASSERT_TRUE(result.is_object()) << run.out << run.err;
    ASSERT_FALSE(result.contains("hookError")) << result.dump(2);

    ASSERT_FALSE(result.contains("missing")) << result.dump(2);
    EXPECT_EQ(result["scheme"], scheme);
    EXPECT_EQ(result["checked"], json({"home", "documents", "approve", "tree", "find", "share", "secrets"}));
    std::string listed;
    for (const auto& v : result["violations"]) {
      listed += "  [" + v.value("state", "") + "] " + v.value("rule", "") + " (" + v.value("impact", "") +
                "): " + v.value("target", "") + "\n    " + v.value("summary", "") + "\n";
    }
    EXPECT_TRUE(result["violations"].empty()) << "axe found " << result["violations"].size() << " violation(s):\n"
                                              << listed;
  }
}
