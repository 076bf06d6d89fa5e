// The Documents screen in the real window with the fake engine: screenshots rendered by the
// test, pasted into and dropped on the screenshot box, are read by the real text recognition
// and fill the working fields; the dropped one is not added to the project's documents. A link
// dropped on the window is added as the file it points to, which the status line names.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <glib.h>

#include "app_support.hpp"

namespace {

using namespace ovix::app_test;
using nlohmann::json;
namespace fs = std::filesystem;

std::string base64(const std::string& bytes) {
  gchar* text = g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
  std::string result(text);
  g_free(text);
  return result;
}

// Renders lines of text into a PNG with the OCR fixture renderer.
void render(const fs::path& out, const std::vector<std::string>& lines) {
  std::vector<std::string> args = {"--size", "900x200", out.string()};
  args.insert(args.end(), lines.begin(), lines.end());
  const ProgramRun run = Child("ovix-ocr-fixture", args, {}).finish(std::chrono::seconds(30));
  ASSERT_EQ(run.exit_code, 0) << run.err;
}

// The argv of each run the fake engine recorded.
std::vector<json> engine_argvs(const fs::path& records) {
  std::vector<json> runs;
  for (const auto& entry : fs::directory_iterator(records)) {
    const json record = json::parse(read_file(entry.path()), nullptr, false);
    if (record.is_object() && record["argv"].is_array()) runs.push_back(record["argv"]);
  }
  return runs;
}

// A run's command as "intake add", "project list", ... (its first two words that are no option).
std::string command_of(const json& argv) {
  std::vector<std::string> words;
  for (const auto& arg : argv) {
    if (arg.is_string() && !arg.get<std::string>().starts_with("--")) words.push_back(arg);
  }
  return words.size() >= 2 ? words[0] + " " + words[1] : "";
}

// The engine command lines the fake engine ran, as "intake add", "project list", ...
std::vector<std::string> engine_runs(const fs::path& records) {
  std::vector<std::string> runs;
  for (const json& argv : engine_argvs(records)) {
    if (std::string command = command_of(argv); !command.empty()) runs.push_back(std::move(command));
  }
  return runs;
}

// The argv of the runs of one command ("intake add").
std::vector<json> engine_argvs_of(const fs::path& records, const std::string& command) {
  std::vector<json> runs = engine_argvs(records);
  std::erase_if(runs, [&](const json& argv) { return command_of(argv) != command; });
  return runs;
}

// The environment of a window whose engine is the fake one, answering `answers` by command and
// recording each run into the folder "records" of the private home, where the vault and the nonce
// file are too.
std::map<std::string, std::string> with_fake_engine(std::map<std::string, std::string> env, const fs::path& home,
                                                    const json& answers) {
  write_file(home / "answers.json", answers.dump());
  fs::create_directories(home / "records");
  env["OVIX_BIN"] = std::string(OVIX_BUILD_DIR) + "/ovix-fake-engine";
  env["OVIX_FAKE_ANSWERS"] = (home / "answers.json").string();
  env["OVIX_FAKE_RECORD_DIR"] = (home / "records").string();
  env["OVIX_VAULT_ROOT"] = (home / "OvixVault").string();
  env["OVIX_CONFIRM_NONCE_PATH"] = (home / "nonces.json").string();
  return env;
}

struct Point {
  int x = -1;
  int y = -1;
};

// Waits for the page to say where to let go of a drag (title "ovix-drop-at X Y"), then drags
// `file` there (ovix-x-input ends its drag 15 and 10 pixels past the point it is given). Answers
// the point, or nothing when the page never said.
std::optional<Point> drop_where_the_page_says(Child& desktop, const fs::path& file) {
  const std::optional<std::string> line = desktop.wait_for_line("ovix-test-title ovix-drop-at ", kWindowStep);
  Point at;
  if (line) std::istringstream(*line) >> at.x >> at.y;
  if (at.x < 0 || at.y < 0) return std::nullopt;
  const ProgramRun drag =
      Child("ovix-x-input", {"drag", std::to_string(at.x - 15), std::to_string(at.y - 10), file.string()}, {})
          .finish(kWindowStep);
  EXPECT_EQ(drag.exit_code, 0) << drag.err;
  return at;
}

}  // namespace

TEST_F(Application, DocumentsAddsADroppedLinkAsTheFileItPointsToAndNamesIt) {
  const fs::path target = home_ / ".ssh" / "id_ed25519";
  fs::create_directories(target.parent_path());
  std::ofstream(target) << "-----BEGIN OPENSSH PRIVATE KEY-----\n";
  const fs::path link = home_ / "Pictures" / "photo.jpg";
  fs::create_directories(link.parent_path());
  fs::create_symlink(target, link);
  const std::string listed = R"({"project_id": "rossi", "items": [{"sha256": ")" + std::string(64, 'c') +
                             R"(", "filename": "photo.jpg", "kind": "photo"}]})";
  auto env = with_fake_engine(private_home(), home_,
                              {
                                  {"project list", {{"stdout", R"([{"project_id": "rossi"}])"}}},
                                  {"intake list", {{"stdout", listed}}},
                                  {"intake add", {{"stdout", R"({"added": 1})"}}},
                                  {"intake read", {{"stdout", "no note yet"}, {"exit", 1}}},
                                  {"find plan", {{"stdout", R"({"subjects": []})"}}},
                              });
  const fs::path records = home_ / "records";
  env["OVIX_TEST_SCRIPT"] = checks_script("inbox_link_checks.js");
  env["OVIX_TEST_WINDOW_SIZE"] = "1024x720";
  Child desktop("ovix-desktop", {}, env);
  ASSERT_TRUE(drop_where_the_page_says(desktop, link))
      << "the page never said where to drop: " << desktop.finish(kWindowStep).out;
  const ProgramRun run = desktop.finish(kWindowStep);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const json result = hook_result(run.out);
  ASSERT_TRUE(result.is_object()) << run.out << run.err;
  ASSERT_FALSE(result.contains("error") || result.contains("hookError")) << result.dump(2);

  const std::string real = fs::canonical(target).string();
  EXPECT_EQ(result["errorLine"], "") << result.dump(2);
  EXPECT_EQ(result["status"],
            "1 item(s) in inbox · photo.jpg is reached through a link: Ovix saved the file it leads to, " + real)
      << result.dump(2);
  // The engine was given the file the link points to, never the link's name.
  const std::vector<json> adds = engine_argvs_of(records, "intake add");
  ASSERT_EQ(adds.size(), 1u);
  EXPECT_EQ(adds[0].back(), real) << adds[0].dump();
  // One listing on opening and one after the add.
  EXPECT_EQ(engine_argvs_of(records, "intake list").size(), 2u);
}

TEST_F(Application, DocumentsReadsScreenshotsPastedAndDroppedOnTheOcrBox) {
  const fs::path pasted = home_ / "pasted.png";
  const fs::path dropped = home_ / "Dropped card.png";
  render(pasted, {"Name: Maria Rossi", "Birth: 6 May 1895 in Sellia", "Father: Giuseppe Rossi"});
  render(dropped, {"Name: Anna Bruno", "Birth: 12 March 1902 in Tiriolo", "Mother: Teresa Greco"});
  const fs::path script = home_ / "inbox_ocr_checks.js";
  std::ofstream(script) << "const PASTED_PNG = \"" << base64(read_file(pasted)) << "\";\n"
                        << read_file(checks_script("inbox_ocr_checks.js"));
  auto env = with_fake_engine(private_home(), home_,
                              {
                                  {"project list", {{"stdout", R"([{"project_id": "rossi"}])"}}},
                                  {"intake list", {{"stdout", R"({"project_id": "rossi", "items": []})"}}},
                                  {"intake read", {{"stdout", "no note yet"}, {"exit", 1}}},
                                  {"find plan", {{"stdout", R"({"subjects": []})"}}},
                              });
  const fs::path records = home_ / "records";
  env["OVIX_TEST_SCRIPT"] = script.string();
  env["OVIX_TEST_WINDOW_SIZE"] = "1024x720";
  env["OVIX_TEST_SCREENSHOT"] = std::string(OVIX_BUILD_DIR) + "/app-test-documents-ocr.png";
  // Tesseract's OpenMP threads spin against each other on a busy machine (a read then takes
  // minutes instead of a second); one thread reads these small images at full speed.
  env["OMP_THREAD_LIMIT"] = "1";
  Child desktop("ovix-desktop", {}, env);
  // The page says where the screenshot box stands, right before the drag; the drag lets go there.
  const Point dropped_at = drop_where_the_page_says(desktop, dropped).value_or(Point{});
  const int drop_x = dropped_at.x, drop_y = dropped_at.y;
  const ProgramRun run = desktop.finish(kWindowStep);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const json result = hook_result(run.out);
  ASSERT_TRUE(result.is_object()) << run.out << run.err;
  ASSERT_FALSE(result.contains("error") || result.contains("hookError")) << result.dump(2);

  SCOPED_TRACE(result.dump(1));
  // Offered on Linux, named so.
  EXPECT_EQ(result["offered"], true);
  EXPECT_EQ(result["ocrTitle"], "Read screenshot (Linux)");

  // The pasted screenshot: Name, Town, Year, One generation back, Other notes.
  const json& first = result["pasted"];
  EXPECT_EQ(first["status"], "Screenshot read on-device — check Name / Town / Year, then Save & open Find.")
      << result.dump(2);
  ASSERT_EQ(first["fields"].size(), 5u) << result.dump(2);
  EXPECT_EQ(first["fields"][0], "Maria Rossi");
  EXPECT_EQ(first["fields"][1], "Sellia");
  EXPECT_EQ(first["fields"][2], "1895");
  EXPECT_EQ(first["fields"][3], "Giuseppe Rossi");
  EXPECT_EQ(first["needsCheck"], true);

  // The dropped one went where the page said, nothing moved the page in between, and it replaces
  // what the first fill wrote.
  ASSERT_TRUE(drop_x >= 0 && drop_y >= 0) << "the page never said where to drop: " << result.dump(2);
  ASSERT_TRUE(result["drop"].is_object()) << "no drop reached the page: " << result.dump(2);
  // The drop carries the last position the drag protocol told the window, which on a busy machine
  // can be a step short of where the pointer stopped: a point of the drag's last leg.
  const json& position = result["drop"]["position"];
  ASSERT_TRUE(position["x"].is_number_integer() && position["y"].is_number_integer()) << result.dump(2);
  const int landed_x = position["x"], landed_y = position["y"];
  EXPECT_TRUE(landed_x >= drop_x - 15 && landed_x <= drop_x && landed_y >= drop_y - 10 && landed_y <= drop_y &&
              (landed_x - (drop_x - 15)) * 10 == (landed_y - (drop_y - 10)) * 15)
      << "the drop landed at " << position.dump() << ", off the drag's path to " << drop_x << ", " << drop_y;
  EXPECT_EQ(result["movesBeforeDrop"], json::array()) << "the page moved between telling where and the drop";
  ASSERT_EQ(result["drop"]["boxUnderDrop"], true) << result.dump(2);
  const json& second = result["dropped"];
  ASSERT_TRUE(second.is_object()) << result.dump(2);
  EXPECT_EQ(second["highlighted"], true);
  EXPECT_EQ(second["status"], "Screenshot read on-device — check Name / Town / Year, then Save & open Find.")
      << result.dump(2);
  ASSERT_EQ(second["fields"].size(), 5u) << result.dump(2);
  EXPECT_EQ(second["fields"][0], "Anna Bruno");
  EXPECT_EQ(second["fields"][1], "Tiriolo");
  EXPECT_EQ(second["fields"][2], "1902");
  EXPECT_EQ(second["fields"][3], "Teresa Greco");
  EXPECT_EQ(result["files"], "Files (0)");

  // Nothing was added to the project's documents.
  const std::vector<std::string> runs = engine_runs(records);
  EXPECT_NE(std::find(runs.begin(), runs.end(), "intake list"), runs.end());
  EXPECT_EQ(std::find(runs.begin(), runs.end(), "intake add"), runs.end());
}
