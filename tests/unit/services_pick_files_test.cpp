// File picking through the test driver: the options reader (object and array forms), what the
// dialog is asked for, and the answer built from what the user chose.
#include <gtest/gtest.h>

#include "invoke_client.hpp"

using nlohmann::json;
using ovix::test::InvokeClient;

namespace {

// The dialog requests the driver logged, in order.
std::vector<json> dialog_requests(InvokeClient& driver) {
  driver.finish();
  std::vector<json> requests;
  const std::string text = driver.stderr_text();
  std::size_t start = 0;
  while ((start = text.find("pick_files ", start)) != std::string::npos) {
    const std::size_t end = text.find('\n', start);
    requests.push_back(json::parse(text.substr(start + 11, end - start - 11)));
    start = end;
  }
  return requests;
}

json dialog(const std::string& title, json filters = json::array()) { return {{"title", title}, {"filters", filters}}; }

}  // namespace

TEST(PickFiles, OptionsReader) {
  InvokeClient driver({"OVIX_INVOKE_PICK_FILES=null"});
  const std::string kDefault = "Add files to Ovix inbox";
  const json images = {{"name", "Images"}, {"extensions", {"png", "JPG"}}};
  struct Case {
    json args;    // the call's arguments
    json dialog;  // what the dialog is asked for; null: refused with `error`
    std::string error;
  };
  const std::vector<Case> cases = {
      {json::object(), dialog(kDefault), ""},
      {{{"opts", nullptr}}, dialog(kDefault), ""},
      {{{"opts", json::object()}}, dialog(kDefault), ""},
      {{{"opts", {{"title", nullptr}, {"filters", nullptr}}}}, dialog(kDefault), ""},
      {{{"opts", {{"title", ""}}}}, dialog(""), ""},
      {{{"opts", {{"title", "x"}, {"extra", 1}, {"Title", 5}}}}, dialog("x"), ""},
      {{{"opts", {{"filters", {{{"name", "Images"}, {"extensions", json::array()}}}}}}}, dialog(kDefault), ""},
      {{{"opts",
         {{"filters", {images, {{"name", "None"}, {"extensions", json::array()}}, json::array({"GEDCOM", {"ged"}})}}}}},
       dialog(kDefault, {images, {{"name", "GEDCOM"}, {"extensions", {"ged"}}}}),
       ""},
      {{{"opts", json::array({"Pick", nullptr})}}, dialog("Pick"), ""},
      {{{"opts", json::array({nullptr, {images}})}}, dialog(kDefault, {images}), ""},
      // Refusals.
      {{{"opts", {{"title", 5}}}}, nullptr, "invalid type: integer `5`, expected a string"},
      {{{"opts", {{"filters", json::object()}}}}, nullptr, "invalid type: map, expected a sequence"},
      {{{"opts", {{"filters", "png"}}}}, nullptr, "invalid type: string \"png\", expected a sequence"},
      {{{"opts", "x"}}, nullptr, "invalid type: string \"x\", expected struct PickFilesOpts"},
      {{{"opts", 5}}, nullptr, "invalid type: integer `5`, expected struct PickFilesOpts"},
      {{{"opts", json::array()}}, nullptr, "invalid length 0, expected struct PickFilesOpts with 2 elements"},
      {{{"opts", json::array({"a"})}}, nullptr, "invalid length 1, expected struct PickFilesOpts with 2 elements"},
      {{{"opts", json::array({"a", nullptr, 3})}}, nullptr, "invalid length 3, expected fewer elements in array"},
      {{{"opts", json::array({5, nullptr})}}, nullptr, "invalid type: integer `5`, expected a string"},
      {{{"opts", {{"filters", {{{"name", "GEDCOM"}}}}}}}, nullptr, "missing field `extensions`"},
      {{{"opts", {{"filters", {json::object()}}}}}, nullptr, "missing field `name`"},
      {{{"opts", {{"filters", {{{"extensions", {"ged"}}}}}}}}, nullptr, "missing field `name`"},
      {{{"opts", {{"filters", {json::array({"GEDCOM"})}}}}},
       nullptr,
       "invalid length 1, expected struct PickFilesFilter with 2 elements"},
      {{{"opts", {{"filters", {json::array({"a", {"b"}, "c"})}}}}},
       nullptr,
       "invalid length 3, expected fewer elements in array"},
      {{{"opts", {{"filters", {5}}}}}, nullptr, "invalid type: integer `5`, expected struct PickFilesFilter"},
      {{{"opts", {{"filters", {nullptr}}}}}, nullptr, "invalid type: null, expected struct PickFilesFilter"},
      {{{"opts", {{"filters", {{{"name", nullptr}, {"extensions", json::array()}}}}}}},
       nullptr,
       "invalid type: null, expected a string"},
      {{{"opts", {{"filters", {{{"name", "a"}, {"extensions", nullptr}}}}}}},
       nullptr,
       "invalid type: null, expected a sequence"},
      {{{"opts", {{"filters", {{{"name", "a"}, {"extensions", {1}}}}}}}},
       nullptr,
       "invalid type: integer `1`, expected a string"},
      {json::parse(R"({"opts": {"filters": [["a", [null]]]}})"), nullptr, "invalid type: null, expected a string"},
  };
  std::vector<json> expected_dialogs;
  for (const auto& c : cases) {
    const auto answer = driver.call("ovix_pick_files", c.args);
    if (c.dialog.is_null()) {
      EXPECT_EQ(answer.error, "invalid args `opts` for command `ovix_pick_files`: " + c.error) << c.args.dump();
    } else {
      EXPECT_TRUE(answer.ok) << c.args.dump() << ": " << answer.error;
      EXPECT_EQ(answer.value, json::array()) << c.args.dump();  // cancelled
      expected_dialogs.push_back(c.dialog);
    }
  }
  EXPECT_EQ(dialog_requests(driver), expected_dialogs);  // a refused call opens no dialog
}

TEST(PickFiles, AnswersTheChosenPaths) {
  struct Case {
    std::string script;  // OVIX_INVOKE_PICK_FILES; empty: unset
    json value;          // null: refused with `error`
    std::string error;
  };
  const std::vector<Case> cases = {
      {R"(["/home/u/Scans/atto di nascita.png","/home/u/albero.ged"])",
       {"/home/u/Scans/atto di nascita.png", "/home/u/albero.ged"},
       ""},
      {"[]", json::array(), ""},
      {"null", json::array(), ""},
      {R"(["/home/u/ok.png","/home/u/../x.png"])", nullptr, "path traversal rejected: /home/u/../x.png"},
      {R"([""])", nullptr, "empty path"},
      {"", nullptr, "invalid file path: no file dialog in this process"},
  };
  for (const auto& c : cases) {
    InvokeClient driver(
        c.script.empty() ? std::vector<std::string>{} : std::vector<std::string>{"OVIX_INVOKE_PICK_FILES=" + c.script},
        {"OVIX_INVOKE_PICK_FILES"});
    const auto answer = driver.call("ovix_pick_files", {{"opts", {{"title", "Choose"}}}});
    if (c.value.is_null()) {
      EXPECT_EQ(answer.error, c.error) << c.script;
    } else {
      EXPECT_TRUE(answer.ok) << c.script << ": " << answer.error;
      EXPECT_EQ(answer.value, c.value) << c.script;
    }
  }
}
