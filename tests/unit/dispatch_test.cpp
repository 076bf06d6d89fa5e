// The command table through the test driver: names, argument reading and its texts.
#include <gtest/gtest.h>

#include "invoke_client.hpp"

using nlohmann::json;
using ovix::test::InvokeClient;

TEST(Dispatch, NamesMustMatchExactly) {
  InvokeClient driver;
  for (const std::string name : {"ovix_RUN", "ovix_run ", " ovix_run", "ovix_ru", "ovix_runx", "plugin:dialog|message", ""}) {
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
      {"ovix_reveal_path", {{"path", nullptr}}, "invalid args `path` for command `ovix_reveal_path`: invalid type: null, expected a string"},
      {"ovix_reveal_path", {{"path", 5}}, "invalid args `path` for command `ovix_reveal_path`: invalid type: integer `5`, expected a string"},
      {"ovix_open_https_url", {{"url", true}}, "invalid args `url` for command `ovix_open_https_url`: invalid type: boolean `true`, expected a string"},
      {"ovix_open_local_url", {{"url", json::array()}}, "invalid args `url` for command `ovix_open_local_url`: invalid type: sequence, expected a string"},
      {"ovix_open_research_url", {{"url", json::object()}}, "invalid args `url` for command `ovix_open_research_url`: invalid type: map, expected a string"},
      {"ovix_preview_local_dist", {{"path", 1.5}}, "invalid args `path` for command `ovix_preview_local_dist`: invalid type: floating point `1.5`, expected a string"},
      {"ovix_preview_stop", {{"path", 7}}, "invalid args `path` for command `ovix_preview_stop`: invalid type: integer `7`, expected a string"},
      {"ovix_stage_text_note", {{"filename", "a.txt"}}, "command ovix_stage_text_note missing required key text"},
      {"ovix_stage_text_note", {{"text", "x"}, {"filename", 3}}, "invalid args `filename` for command `ovix_stage_text_note`: invalid type: integer `3`, expected a string"},
      // The first argument that cannot be read decides; the later one is not examined.
      {"ovix_project_status", {{"projectId", 1}, {"vaultRoot", 2}}, "invalid args `projectId` for command `ovix_project_status`: invalid type: integer `1`, expected a string"},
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
