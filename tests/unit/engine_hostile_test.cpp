// An engine that answers in bad faith, and vault files that are damaged or planted: each costs
// its own request, and the application goes on answering.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include "engine_fixture.hpp"
#include "json_args.hpp"

using namespace ovix::test;
using nlohmann::json;

namespace {

// Far below what reading a whole output of gigabytes would take, far above what the caps do.
constexpr std::size_t kMemoryCeiling = 512u << 20;

json request(std::string cmd, json args = json::object()) {
  return {{"cmd", std::move(cmd)}, {"projectId", "rossi"}, {"args", std::move(args)}};
}

json run(InvokeClient& driver, const json& req) {
  const auto answer = driver.call("ovix_run", {{"req", req}});
  EXPECT_TRUE(answer.ok) << answer.error;
  return answer.value;
}

std::string nested_arrays(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// The pids that the fake engine named for the processes it left behind.
std::vector<pid_t> background_pids(const ScratchDir& dir) {
  std::vector<pid_t> pids;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename();
    if (name.starts_with("background-")) pids.push_back(std::stoi(name.substr(11)));
  }
  return pids;
}

// True while the process runs (a zombie has ended).
bool is_running(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return false;
  const auto close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() && text[close + 2] != 'Z';
}

bool ends_within(pid_t pid, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (is_running(pid)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace

TEST(HostileEngine, OutputThatWouldCostTheApplicationCostsOneRequest) {
  ScratchDir files;
  write_file(files / "deep.json", nested_arrays(100000));
  write_file(files / "limit.json", nested_arrays(ovix::kMaxJsonDepth));
  json at_limit = json::array();
  for (int i = 1; i < ovix::kMaxJsonDepth; ++i) at_limit = json::array({at_limit});

  struct Case {
    std::string label;
    std::vector<std::string> env;
    json expected;  // the response without "meta"
  };
  const std::vector<Case> cases = {
      {"nested a hundred thousand levels: not JSON, so wrapped",
       {"OVIX_FAKE_STDOUT_FILE=" + (files / "deep.json")},
       {{"ok", true}, {"data", {{"raw", nested_arrays(100000)}}}}},
      {"nested as deep as allowed: JSON",
       {"OVIX_FAKE_STDOUT_FILE=" + (files / "limit.json")},
       {{"ok", true}, {"data", at_limit}}},
      {"gigabytes on standard output",
       {"OVIX_FAKE_STDOUT_BYTES=" + std::to_string(3ull << 30)},
       {{"ok", false},
        {"error",
         {{"code", "WAIT"}, {"message", "wait failed: output too large: more than 64 MiB on standard output"}}}}},
      {"a gigabyte on standard error",
       {"OVIX_FAKE_STDERR_BYTES=" + std::to_string(1ull << 30), "OVIX_FAKE_EXIT=1"},
       {{"ok", false},
        {"error",
         {{"code", "WAIT"}, {"message", "wait failed: output too large: more than 16 MiB on standard error"}}}}},
      {"a process left behind holds the output streams",
       {"OVIX_FAKE_STDOUT=[1]", "OVIX_FAKE_BACKGROUND_MS=60000"},
       {{"ok", true}, {"data", {1}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ScratchDir dir;
    InvokeClient driver(fake_engine_env(dir, c.env));
    json response = run(driver, request("truth.packets"));
    EXPECT_EQ(response["meta"]["exitCode"], response["ok"] == true ? 0 : -1);
    response.erase("meta");
    EXPECT_EQ(response, c.expected);
    EXPECT_LT(driver.peak_memory_bytes(), kMemoryCeiling);
    // The application goes on answering, engine runs included.
    EXPECT_EQ(driver.call("ovix_project_status", {{"projectId", "rossi"}, {"vaultRoot", dir.str()}}).ok, true);
    for (const pid_t pid : background_pids(dir)) {
      // Only the streams were given up: what the engine started is not ended for that.
      EXPECT_TRUE(is_running(pid));
      ::kill(pid, SIGKILL);
    }
  }
}

TEST(HostileEngine, AnAnswerTooLargeForTheWindowIsRefusedBeforeItIsWritten) {
  // Within the output cap, but more than the window reads once written: 64 MiB of control
  // characters (six bytes each once escaped, 403 MB), and 33 MB of plain text. The call is
  // refused with the window's own line; the answer is never written, nor held beside the output.
  ScratchDir files;
  const std::string controls = files / "controls";
  write_file(controls, "");
  std::filesystem::resize_file(controls, 64u << 20);  // NUL bytes
  struct Case {
    std::vector<std::string> env;
    std::string error;  // empty: answered
  };
  const std::vector<Case> cases = {
      {{"OVIX_FAKE_STDOUT_FILE=" + controls},
       "This answer is too large to show in this window: 402.7 MB, and the window takes at most 32 MB."},
      {{"OVIX_FAKE_STDOUT_BYTES=33000000"},
       "This answer is too large to show in this window: 33.1 MB, and the window takes at most 32 MB."},
      {{"OVIX_FAKE_STDOUT_BYTES=31000000"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.env[0]);
    ScratchDir dir;
    InvokeClient driver(fake_engine_env(dir, c.env));
    const auto answer = driver.call("ovix_run", {{"req", request("truth.packets")}});
    if (c.error.empty()) {
      ASSERT_TRUE(answer.ok) << answer.error;
      EXPECT_EQ(answer.value["data"]["raw"].get_ref<const std::string&>().size(), 31000000u);
    } else {
      EXPECT_EQ(answer.error, c.error);
    }
    EXPECT_LT(driver.peak_memory_bytes(), 256u << 20);
    EXPECT_EQ(driver.call("ovix_project_status", {{"projectId", "rossi"}, {"vaultRoot", dir.str()}}).ok, true);
  }
}

TEST(HostileEngine, AnEngineStoppedForItsOutputEndsWithEverythingItStarted) {
  ScratchDir dir;
  InvokeClient driver(
      fake_engine_env(dir, {"OVIX_FAKE_BACKGROUND_MS=60000", "OVIX_FAKE_STDOUT_BYTES=" + std::to_string(1ull << 30)}));
  const json response = run(driver, request("truth.packets"));
  EXPECT_EQ(response["error"]["code"], "WAIT");
  const auto left = background_pids(dir);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_TRUE(ends_within(left[0], std::chrono::seconds(10)));
  if (is_running(left[0])) ::kill(left[0], SIGKILL);
}

TEST(HostileEngine, CallArgumentsNestedTooDeeplyAreRefused) {
  ScratchDir dir;
  InvokeClient driver(fake_engine_env(dir));
  const std::string deep = nested_arrays(100000);
  driver.send_line(R"({"id":7,"cmd":"ovix_run","args":{"req":{"cmd":"truth.packets","args":{"x":)" + deep + "}}}}");
  const auto refused = driver.wait(7);
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.error, "invalid call line: nested deeper than 256 levels");
  // As deep as allowed is an ordinary call.
  const std::string limit = nested_arrays(ovix::kMaxJsonDepth - 4);
  driver.send_line(R"({"id":8,"cmd":"ovix_run","args":{"req":{"cmd":"truth.packets","projectId":"rossi","args":{"x":)" +
                   limit + "}}}}");
  EXPECT_EQ(driver.wait(8).value["ok"], true);
  EXPECT_EQ(read_records(dir.str()).size(), 1u);
}

TEST(HostileEngine, PlantedOrDamagedStructureFilesAreMissingOrWeakNeverAWait) {
  ScratchDir dir;
  const std::string vault = dir / "vault";
  const auto structure = [&](const std::string& sha) { return vault + "/rossi/processed/" + sha + "/structure.json"; };
  const json good = {{"transcript_excerpt", "Atto di nascita di Maria"}, {"entities", {{{"name", "Maria"}}}}};
  write_file(dir / "good.json", good.dump());
  struct Case {
    std::string label;
    std::function<void(const std::string& path)> plant;
    std::string structure_status;
  };
  const std::vector<Case> cases = {
      {"named pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "missing"},
      {"link to a device", [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); }, "missing"},
      {"link to a named pipe",
       [&](const std::string& p) {
         ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
         std::filesystem::create_symlink(dir / "fifo", p);
       },
       "missing"},
      {"link to a good file", [&](const std::string& p) { std::filesystem::create_symlink(dir / "good.json", p); },
       "missing"},
      {"folder", [](const std::string& p) { std::filesystem::create_directories(p); }, "missing"},
      {"three gigabytes", [](const std::string& p) { std::filesystem::resize_file(p, 3ull << 30); }, "ok"},
      {"nested a hundred thousand levels",
       [](const std::string& p) {
         write_file(p, R"({"transcript_excerpt":"x","entities":)" + nested_arrays(100000) + "}");
       },
       "ok"},
  };
  json shas = json::array();
  json expected = json::array();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    std::string sha = kSha;
    sha[0] = "abcdef1234"[i];  // kSha begins with "0"
    const std::string path = structure(sha);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    if (cases[i].structure_status == "ok") write_file(path, "");
    cases[i].plant(path);
    shas.push_back(sha);
    expected.push_back({{"entities", json::array()},
                        {"extract_status", "ok"},
                        {"ocr_weak", true},
                        {"source_sha256", sha},
                        {"structure_status", cases[i].structure_status},
                        {"transcript_excerpt", ""}});
  }
  // One real file among them is read as usual.
  write_file(structure(kSha), good.dump());
  shas.push_back(kSha);
  expected.push_back({{"entities", good["entities"]},
                      {"extract_status", "ok"},
                      {"ocr_weak", false},
                      {"source_sha256", kSha},
                      {"structure_status", "ok"},
                      {"transcript_excerpt", good["transcript_excerpt"]}});

  InvokeClient driver(fake_engine_env(dir, {"OVIX_FAKE_STDOUT={\"status\":\"done\"}"}));
  json req = request("pipeline.run", {{"shas", shas}});
  req["vaultRoot"] = vault;
  const json response = run(driver, req);
  ASSERT_EQ(response["ok"], true) << response.dump().substr(0, 500);
  const json& reads = response["data"]["reads"];
  ASSERT_EQ(reads.size(), expected.size());
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(reads[i], expected[i]) << cases[i].label;
  EXPECT_EQ(reads.back(), expected.back());
  EXPECT_LT(driver.peak_memory_bytes(), kMemoryCeiling);
  // The engine-run lock was given back: the next run is served.
  EXPECT_EQ(run(driver, request("truth.packets"))["ok"], true);
}
