// The Find screen in the real window with the fake engine: the find plan becomes search links,
// and a link opened with "Open & check" reaches the desktop's opener and leads to Documents.
#include <filesystem>
#include <string>

#include "app_support.hpp"

namespace {

using namespace ovix::app_test;
using nlohmann::json;
namespace fs = std::filesystem;

}  // namespace

TEST_F(Application, FindBuildsLinksAndOpensOneThroughTheResearchOpener) {
  auto env = private_home();
  env["OVIX_BIN"] = std::string(OVIX_BUILD_DIR) + "/ovix-fake-engine";
  env["OVIX_FAKE_ANSWERS"] = std::string(OVIX_SOURCE_DIR) + "/tests/app/research_answers.json";
  env["OVIX_VAULT_ROOT"] = (home_ / "OvixVault").string();
  const fs::path opened = home_ / "opened.log";
  env["OVIX_TEST_OPENER_LOG"] = opened.string();

  // The first start only selects the project, as Home does; the page keeps it for the next.
  env["OVIX_TEST_SCRIPT"] = checks_script("research_seed.js");
  const ProgramRun seed = run_desktop(env, {});
  ASSERT_EQ(seed.exit_code, 0) << seed.err;
  ASSERT_EQ(hook_result(seed.out), json({{"seeded", "rossi-family"}})) << seed.out;

  env["OVIX_TEST_SCRIPT"] = checks_script("research_checks.js");
  env["OVIX_TEST_SCREENSHOT"] = std::string(OVIX_BUILD_DIR) + "/app-test-find.png";
  const ProgramRun run = run_desktop(env, {});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const json result = hook_result(run.out);
  ASSERT_TRUE(result.is_object()) << run.out << run.err;
  ASSERT_FALSE(result.contains("hookError")) << result.dump(2);

  EXPECT_EQ(result["status"],
            "Ready · 2 people — showing links for Giuseppe Bianchi. Pick someone else above if needed.")
      << result.dump(2);
  EXPECT_TRUE(result["error"].is_null()) << result.dump(2);
  EXPECT_EQ(result["choice"], json({"Maria Rossi · Lucca · 1901", "Giuseppe Bianchi · Bisacquino · 1890"}));
  EXPECT_EQ(result["nextAction"], "Find Giuseppe’s birth act (1888–1892)");

  const std::string url = "https://www.familysearch.org/search/record/results?q.givenName=Giuseppe&q.surname=Bianchi";
  // The address went through the research opener's allow-list to the desktop's handler.
  EXPECT_EQ(read_file(opened), url + "\n");
  EXPECT_EQ(result["current"], "inbox");
  EXPECT_EQ(result["record"]["url"], url);
  EXPECT_EQ(result["record"]["label"], "FamilySearch · Giuseppe Bianchi");
  EXPECT_EQ(result["record"]["projectId"], "rossi-family");
  EXPECT_TRUE(result["record"]["at"].is_number()) << result.dump(2);
}
