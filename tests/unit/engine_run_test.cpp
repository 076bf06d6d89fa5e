// ovix_run from end to end through the command table, with the fake engine as the engine:
// every answer code, the secrets' road, output of any size, and one engine run at a time.
#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "engine/engine_run.hpp"
#include "engine_fixture.hpp"

using namespace ovix::test;
using nlohmann::json;

namespace {

json request(std::string cmd, json args = json::object()) {
  return {{"cmd", std::move(cmd)}, {"projectId", "rossi"}, {"args", std::move(args)}};
}

// One ovix_run call: the response as written (field order kept) and parsed.
struct Answered {
  std::string raw;
  json response;
};
Answered run(InvokeClient& driver, const json& req) {
  const auto answer = driver.call("ovix_run", {{"req", req}});
  EXPECT_TRUE(answer.ok) << answer.error;
  return {answer.raw_value, answer.value};
}

TEST(EngineRun, RouterRefusalsAnswerBeforeAnythingRuns) {
  ScratchDir dir;
  InvokeClient driver(fake_engine_env(dir));
  struct Case {
    json req;
    std::string code;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{{"cmd", "Truth.approve"}}, "UNKNOWN_CMD", "unknown command (fail closed): Truth.approve"},
      {{{"cmd", "project.list"}, {"vaultRoot", "/v/../etc"}}, "PATH_TRAVERSAL", "path traversal rejected: /v/../etc"},
      {{{"cmd", "project.new"}, {"projectId", "Bad Id"}}, "VALIDATION", "invalid project_id first char: Bad Id"},
      {{{"cmd", "project.list"}, {"vaultRoot", ""}}, "VALIDATION", "empty path"},
  };
  for (const auto& c : cases) {
    const Answered r = run(driver, c.req);
    EXPECT_EQ(r.raw, "{\"ok\":false,\"error\":{\"code\":\"" + c.code + "\",\"message\":" + json(c.message).dump() +
                         "},\"meta\":{\"argv\":[],\"exitCode\":-1,\"durationMs\":0}}")
        << c.req.dump();
  }
  EXPECT_TRUE(read_records(dir.str()).empty());
}

TEST(EngineRun, EngineNotFoundOrNotStartable) {
  ScratchDir dir;
  write_file(dir / "garbage", "not a program\n");
  std::filesystem::permissions(dir / "garbage", std::filesystem::perms::owner_all);
  struct Case {
    std::string ovix_bin;
    std::string code;
    std::string message;
  };
  const std::vector<Case> cases = {
      {dir / "missing", "BINARY_RESOLVE", "OVIX_BIN set but not executable: " + (dir / "missing")},
      {"", "BINARY_RESOLVE", "OVIX_BIN set but not executable: "},
      {dir.str(), "BINARY_RESOLVE", "OVIX_BIN set but not executable: " + dir.str()},
      {dir / "garbage", "SPAWN", "failed to spawn ovix (via OVIX_BIN): Exec format error"},
  };
  for (const auto& c : cases) {
    InvokeClient driver({"OVIX_BIN=" + c.ovix_bin});
    const Answered r = run(driver, request("truth.packets"));
    EXPECT_EQ(r.response["ok"], false);
    EXPECT_FALSE(r.response.contains("data"));
    EXPECT_EQ(r.response["error"], json({{"code", c.code}, {"message", c.message}})) << c.ovix_bin;
    EXPECT_EQ(r.response["meta"]["argv"], json({"truth", "packets", "--project", "rossi", "--json"}));
    EXPECT_EQ(r.response["meta"]["exitCode"], -1);
  }
}

TEST(EngineRun, AnExitThatCannotBeCollectedAnswersWait) {
  // A driver that inherits an ignored SIGCHLD has its children reaped by the system, so waiting
  // for the engine fails.
  ScratchDir dir;
  ::signal(SIGCHLD, SIG_IGN);
  InvokeClient driver(fake_engine_env(dir));
  ::signal(SIGCHLD, SIG_DFL);
  const Answered r = run(driver, request("truth.packets"));
  EXPECT_EQ(r.response["error"], json({{"code", "WAIT"}, {"message", "wait failed: No child processes"}}));
  EXPECT_EQ(r.response["meta"]["argv"], json({"truth", "packets", "--project", "rossi", "--json"}));
  EXPECT_EQ(r.response["meta"]["exitCode"], -1);
  EXPECT_EQ(read_records(dir.str()).size(), 1u);
}

TEST(EngineRun, ExitCodesAndMessages) {
  const std::string hint =
      "This Ovix engine is too old for Documents Try reading (--sha). Rebuild the desktop sidecar or run from the "
      "repo with uv.";
  struct Case {
    std::string label;
    std::vector<std::string> env;
    json expected;  // the response without "meta"
    int exit_code;
  };
  const std::vector<Case> cases = {
      {"json out, warnings dropped",
       {"OVIX_FAKE_STDOUT={\"z\":1,\"a\":[2]}\n", "OVIX_FAKE_STDERR=warning: slow disk"},
       {{"ok", true}, {"data", {{"a", {2}}, {"z", 1}}}},
       0},
      {"null out", {"OVIX_FAKE_STDOUT=null"}, {{"ok", true}, {"data", nullptr}}, 0},
      {"silent", {}, {{"ok", true}, {"data", json::object()}}, 0},
      {"invalid utf-8",
       {"OVIX_FAKE_STDOUT=a\xff\xfe"
        "b\xe2\x82"},
       {{"ok", true}, {"data", {{"raw", "a\uFFFD\uFFFDb\uFFFD"}}}},
       0},
      {"too old",
       {"OVIX_FAKE_EXIT=2", "OVIX_FAKE_STDERR=\nusage: ovix\nerror: unrecognized arguments: --sha 0123\n"},
       {{"ok", false},
        {"error",
         {{"code", "OVIX_EXIT"},
          {"message", hint},
          {"stderr", "usage: ovix\nerror: unrecognized arguments: --sha 0123"}}}},
       2},
      {"--sha only on stdout",
       {"OVIX_FAKE_EXIT=2", "OVIX_FAKE_STDERR=unrecognized arguments", "OVIX_FAKE_STDOUT=--sha"},
       {{"ok", false},
        {"error",
         {{"code", "OVIX_EXIT"}, {"message", "unrecognized arguments"}, {"stderr", "unrecognized arguments"}}}},
       2},
      {"nothing printed",
       {"OVIX_FAKE_EXIT=3"},
       {{"ok", false}, {"error", {{"code", "OVIX_EXIT"}, {"message", "ovix exited 3"}}}},
       3},
      {"only stdout",
       {"OVIX_FAKE_EXIT=1", "OVIX_FAKE_STDOUT=  project missing \n", "OVIX_FAKE_STDERR= \n\t"},
       {{"ok", false}, {"error", {{"code", "OVIX_EXIT"}, {"message", "project missing"}}}},
       1},
      {"exit 255",
       {"OVIX_FAKE_EXIT=255", "OVIX_FAKE_STDERR=fatal"},
       {{"ok", false}, {"error", {{"code", "OVIX_EXIT"}, {"message", "fatal"}, {"stderr", "fatal"}}}},
       255},
      {"killed",
       {"OVIX_FAKE_SIGNAL=9"},
       {{"ok", false}, {"error", {{"code", "OVIX_EXIT"}, {"message", "ovix ended by signal 9 (SIGKILL)"}}}},
       -1},
      {"crashed after a word",
       {"OVIX_FAKE_SIGNAL=11", "OVIX_FAKE_STDERR=writing index\n"},
       {{"ok", false},
        {"error",
         {{"code", "OVIX_EXIT"},
          {"message", "ovix ended by signal 11 (SIGSEGV): writing index"},
          {"stderr", "writing index"}}}},
       -1},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    InvokeClient driver(fake_engine_env(dir, c.env));
    Answered r = run(driver, request("truth.packets"));
    const json meta = r.response["meta"];
    r.response.erase("meta");
    EXPECT_EQ(r.response, c.expected) << c.label;
    EXPECT_EQ(meta["exitCode"], c.exit_code) << c.label;
    EXPECT_EQ(meta["argv"], json({"truth", "packets", "--project", "rossi", "--json"})) << c.label;
    EXPECT_EQ(read_records(dir.str()).size(), 1u) << c.label;
  }
}

TEST(EngineRun, FilesForTheIntakeAreRegularFilesOrNothingRuns) {
  // What a user may drop on the window or pick: files, a folder, a named pipe, a device, and
  // links named like photos that lead to those.
  ScratchDir dir;
  const std::string drop = dir / "drop";
  write_file(drop + "/atto.jpg", "jpeg");
  std::filesystem::create_symlink(drop + "/atto.jpg", drop + "/copy of atto.jpg");
  std::filesystem::create_directory(drop + "/Scans");
  ASSERT_EQ(::mkfifo((drop + "/pipe.jpg").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", drop + "/photo.jpg");
  std::filesystem::create_symlink(drop + "/Scans", drop + "/album.png");
  std::filesystem::create_symlink(drop + "/pipe.jpg", drop + "/card.png");
  std::filesystem::create_symlink(drop + "/gone.jpg", drop + "/moved.jpg");
  InvokeClient driver(fake_engine_env(dir));

  const std::string good = drop + "/atto.jpg", linked = drop + "/copy of atto.jpg";
  for (const std::string& refused :
       {drop + "/Scans", drop + "/pipe.jpg", drop + "/photo.jpg", std::string("/dev/null"), drop + "/album.png",
        drop + "/card.png", drop + "/moved.jpg", drop + "/nothing.jpg"}) {
    SCOPED_TRACE(refused);
    // Named wherever it stands in the list, with the files beside it.
    const Answered r = run(driver, request("intake.add", {{"paths", {good, refused, linked}}}));
    EXPECT_EQ(r.response["ok"], false);
    EXPECT_EQ(r.response["error"], json({{"code", "VALIDATION"}, {"message", "not a regular file: " + refused}}));
    EXPECT_EQ(r.response["meta"]["argv"], json({"intake", "add", "--project", "rossi", good, refused, linked}));
    EXPECT_EQ(r.response["meta"]["exitCode"], -1);
  }
  EXPECT_TRUE(read_records(dir.str()).empty());

  // A file reaches the engine by the path that was checked: a link as the file it leads to,
  // wherever that is (a key that a link named like a photo leads to is named as what it is), a
  // path with "." steps as its canonical path. The answer's argument list says so, for the page.
  write_file(dir / "elsewhere/.ssh/id_ed25519", "key");
  std::filesystem::create_symlink(dir / "elsewhere/.ssh/id_ed25519", drop + "/photo2.jpg");
  const Answered added =
      run(driver, request("intake.add", {{"files", {good, linked, drop + "/photo2.jpg", drop + "/./atto.jpg"}}}));
  EXPECT_EQ(added.response["ok"], true) << added.raw;
  const json resolved = {"intake", "add", "--project", "rossi", good, good, dir / "elsewhere/.ssh/id_ed25519", good};
  EXPECT_EQ(added.response["meta"]["argv"], resolved);
  const auto records = read_records(dir.str());
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]["argv"], resolved);
}

TEST(EngineRun, AFileSwappedUnderTheGivenNameNeverReachesTheEngine) {
  // While the intake runs, the name the user gave keeps changing between a link to the photo and
  // a link to a named pipe (each change one rename). Whatever the check met, the engine is given
  // the photo's own path or nothing: never the name, so never the pipe.
  ScratchDir dir;
  const std::string drop = dir / "drop";
  write_file(drop + "/atto.jpg", "jpeg");
  ASSERT_EQ(::mkfifo((drop + "/pipe").c_str(), 0600), 0);
  std::filesystem::create_symlink(drop + "/atto.jpg", drop + "/photo.jpg");
  std::filesystem::create_symlink(drop + "/atto.jpg", drop + "/to-photo");
  std::filesystem::create_symlink(drop + "/pipe", drop + "/to-pipe");
  std::atomic<bool> done{false};
  std::thread swapper([&] {
    for (int i = 0; !done; ++i) {
      // A link made anew each time, renamed over the given name.
      const std::string next = drop + (i % 2 == 0 ? "/next-pipe" : "/next-photo");
      std::filesystem::copy_symlink(drop + (i % 2 == 0 ? "/to-pipe" : "/to-photo"), next);
      std::filesystem::rename(next, drop + "/photo.jpg");
    }
  });
  InvokeClient driver(fake_engine_env(dir));
  int added = 0;
  for (int i = 0; i < 16; ++i) {
    const Answered r = run(driver, request("intake.add", {{"paths", {drop + "/photo.jpg"}}}));
    if (r.response["ok"] == true) {
      ++added;
      EXPECT_EQ(r.response["meta"]["argv"].back(), drop + "/atto.jpg");
    } else {
      EXPECT_EQ(r.response["error"]["code"], "VALIDATION") << r.raw;
    }
  }
  done = true;
  swapper.join();
  const auto records = read_records(dir.str());
  EXPECT_EQ(records.size(), static_cast<std::size_t>(added));
  for (const auto& record : records) EXPECT_EQ(record["argv"].back(), drop + "/atto.jpg");
}

TEST(EngineRun, SecretsTravelOnStandardInputOnly) {
  ScratchDir dir;
  const std::string passphrase = "correct horse battery", secret = "RSSMRA81A01E715X";
  // Whatever the application's own environment holds, the engine never sees these values, and
  // never an announcement of input that is not there.
  InvokeClient driver(fake_engine_env(dir, {"OVIX_PASSPHRASE=env-passphrase", "OVIX_SECRET_VALUE=env-secret",
                                            "OVIX_PASSPHRASE_STDIN=1", "OVIX_SECRET_VALUE_STDIN=1"}));
  const Answered add = run(
      driver, request("vault.secret.add",
                      {{"person", "I1"}, {"kind", "codice_fiscale"}, {"value", secret}, {"passphrase", passphrase}}));
  EXPECT_EQ(add.response["ok"], true) << add.raw;
  const Answered only_passphrase = run(driver, request("truth.packets", {{"passphrase", ""}}));
  const Answered none = run(driver, request("truth.packets"));
  EXPECT_EQ(add.response["meta"]["argv"],
            json({"vault", "secret", "add", "--project", "rossi", "--person", "I1", "--kind", "codice_fiscale"}));
  for (const Answered* r : {&add, &only_passphrase, &none}) {
    EXPECT_EQ(r->raw.find(passphrase), std::string::npos);
    EXPECT_EQ(r->raw.find(secret), std::string::npos);
  }

  const auto records = read_records(dir.str());
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0]["stdin"], passphrase + "\n" + secret + "\n");
  EXPECT_EQ(records[1]["stdin"], "\n");
  EXPECT_EQ(records[2]["stdin"], "");
  const std::vector<std::pair<bool, bool>> announced = {{true, true}, {true, false}, {false, false}};
  for (std::size_t i = 0; i < records.size(); ++i) {
    const json& env = records[i]["env"];
    EXPECT_FALSE(env.contains("OVIX_PASSPHRASE")) << i;
    EXPECT_FALSE(env.contains("OVIX_SECRET_VALUE")) << i;
    EXPECT_EQ(env.contains("OVIX_PASSPHRASE_STDIN"), announced[i].first) << i;
    EXPECT_EQ(env.contains("OVIX_SECRET_VALUE_STDIN"), announced[i].second) << i;
    EXPECT_EQ(env.value("OVIX_PASSPHRASE_STDIN", "1"), "1") << i;
    EXPECT_EQ(env.value("OVIX_SECRET_VALUE_STDIN", "1"), "1") << i;
    EXPECT_EQ(env["OVIX_CONFIRM_NONCE_PATH"], dir / "nonces/confirm-nonces.json");
    const std::string visible = records[i]["argv"].dump() + env.dump();
    for (const std::string& hidden : {passphrase, secret, std::string("env-passphrase"), std::string("env-secret")}) {
      EXPECT_EQ(visible.find(hidden), std::string::npos) << i << " " << hidden;
    }
    EXPECT_EQ(records[i]["fds"], json({0, 1, 2})) << i;
  }
}

TEST(EngineRun, ARevealedSecretComesBackAsTheTextTheEnginePrinted) {
  // Read as JSON, these outputs would turn into a number (rounded when long), a boolean or null;
  // the revealed value is the engine's text, whatever it looks like.
  struct Case {
    std::string out;
    json data;
  };
  const std::vector<Case> cases = {
      {"123456789\n", {{"raw", "123456789"}}},
      {"12345678901234567890123\n", {{"raw", "12345678901234567890123"}}},
      {"true", {{"raw", "true"}}},
      {"null\n", {{"raw", "null"}}},
      {"  123-45-6789 \r\n", {{"raw", "123-45-6789"}}},
      {"/not/a/path\n", {{"raw", "/not/a/path"}}},
      {"{\"secret_id\":\"s1\",\"value\":\"987654321\"}\n", {{"raw", "{\"secret_id\":\"s1\",\"value\":\"987654321\"}"}}},
      {"\n", json::object()},
  };
  const std::string passphrase = "open sesame";
  for (const auto& c : cases) {
    ScratchDir dir;
    InvokeClient driver(fake_engine_env(dir, {"OVIX_FAKE_STDOUT=" + c.out}));
    const std::string token = driver.call("ovix_issue_confirm_token").value.get<std::string>();
    const Answered r = run(driver, request("vault.secret.reveal",
                                           {{"secretId", "s1"}, {"passphrase", passphrase}, {"confirmToken", token}}));
    EXPECT_EQ(r.response["ok"], true) << r.raw;
    EXPECT_EQ(r.response["data"], c.data) << c.out;
    EXPECT_EQ(r.response["meta"]["argv"], json({"vault", "secret", "reveal", "--project", "rossi", "s1"}));
    EXPECT_EQ(r.raw.find(passphrase), std::string::npos);
    const auto records = read_records(dir.str());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["stdin"], passphrase + "\n");
  }
  // Every other command still reads its output as JSON.
  ScratchDir dir;
  InvokeClient driver(fake_engine_env(dir, {"OVIX_FAKE_STDOUT=123456789\n"}));
  EXPECT_EQ(run(driver, request("vault.secret.registry")).response["data"], 123456789);
}

TEST(EngineRun, LargeOutputOnBothStreams) {
  const std::size_t size = 8u << 20;
  for (const std::string exit_code : {"0", "1"}) {
    ScratchDir dir;
    InvokeClient driver(
        fake_engine_env(dir, {"OVIX_FAKE_STDOUT_BYTES=" + std::to_string(size),
                              "OVIX_FAKE_STDERR_BYTES=" + std::to_string(size), "OVIX_FAKE_EXIT=" + exit_code}));
    // A long passphrase too, for an engine that prints everything before it reads its input.
    const std::string passphrase(1u << 20, 'p');
    const Answered r = run(driver, request("truth.packets", {{"passphrase", passphrase}}));
    if (exit_code == "0") {
      EXPECT_EQ(r.response["data"]["raw"], std::string(size, 'o'));
    } else {
      EXPECT_EQ(r.response["error"]["stderr"], std::string(size, 'e'));
      EXPECT_EQ(r.response["error"]["message"], std::string(size, 'e'));
    }
    const auto records = read_records(dir.str());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["stdin"], passphrase + "\n");
  }
}

TEST(EngineRun, AnEngineThatNeverReadsItsInputIsServed) {
  ScratchDir dir;
  InvokeClient driver(fake_engine_env(dir, {"OVIX_FAKE_SKIP_STDIN=1", "OVIX_FAKE_STDOUT=[1]"}));
  const Answered r = run(driver, request("truth.packets", {{"passphrase", std::string(4u << 20, 'p')}}));
  EXPECT_EQ(r.response["data"], json({1}));
  // The application is still there and answers.
  EXPECT_EQ(run(driver, request("truth.packets")).response["ok"], true);
}

TEST(EngineRun, EngineRunsNeverOverlap) {
  ScratchDir dir;
  InvokeClient driver(fake_engine_env(dir, {"OVIX_FAKE_SLEEP_MS=400"}));
  std::vector<int> ids;
  for (int i = 0; i < 3; ++i) ids.push_back(driver.send("ovix_run", {{"req", request("truth.packets")}}));
  // The status probe takes no engine-run lock: it answers while the runs wait.
  const int status = driver.send("ovix_engine_status");
  std::vector<json> responses;
  for (int id : ids) responses.push_back(driver.wait(id).value);
  driver.wait(status);
  EXPECT_EQ(driver.arrival_order().front(), status);

  const auto records = read_records(dir.str());
  ASSERT_EQ(records.size(), 3u);
  for (std::size_t i = 1; i < records.size(); ++i) {
    EXPECT_GT(records[i]["start_ns"].get<long long>(), records[i - 1]["end_ns"].get<long long>());
  }
  // Each run is timed from the moment it holds the lock: no duration includes the wait for the
  // runs before it. The last of three runs that waited would have lasted at least three engine
  // lives; the start of a process on a busy machine may take the rest.
  long long shortest_life_ms = LLONG_MAX;
  for (const auto& r : records) {
    shortest_life_ms =
        std::min(shortest_life_ms, (r["end_ns"].get<long long>() - r["start_ns"].get<long long>()) / 1000000);
  }
  for (const auto& response : responses) {
    EXPECT_EQ(response["ok"], true);
    EXPECT_GE(response["meta"]["durationMs"].get<long long>(), 400);
    EXPECT_LT(response["meta"]["durationMs"].get<long long>(), 3 * shortest_life_ms);
  }
}

TEST(EngineRun, PipelineReadsComeFromTheVaultTheEngineWasGiven) {
  ScratchDir dir;
  // The vault folder is used exactly as the engine got it, a trailing blank included.
  const std::string vault = dir / "vault ";
  write_file(vault + "/rossi/processed/" + kSha + "/structure.json",
             json{{"transcript_excerpt", "Atto di nascita"}, {"entities", {{{"name", "Maria"}}}}}.dump());
  write_file(dir / ("vault/rossi/processed/" + kSha + "/structure.json"),
             json{{"transcript_excerpt", "wrong vault"}}.dump());
  InvokeClient driver(fake_engine_env(
      dir, {"OVIX_FAKE_STDOUT=stage extract ok\n{\"completed\":[\"" + kSha + "\"],\"status\":\"done\"}\n"}));
  json req = request("pipeline.run", {{"shas", {kSha}}});
  req["vaultRoot"] = vault;
  const Answered r = run(driver, req);
  ASSERT_EQ(r.response["ok"], true) << r.raw;
  EXPECT_EQ(r.response["data"]["status"], "done");
  EXPECT_EQ(r.response["data"]["reads"], json::array({{{"entities", {{{"name", "Maria"}}}},
                                                       {"extract_status", "ok"},
                                                       {"ocr_weak", false},
                                                       {"source_sha256", kSha},
                                                       {"structure_status", "ok"},
                                                       {"transcript_excerpt", "Atto di nascita"}}}));
  const auto records = read_records(dir.str());
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]["argv"][0], "--vault-root");
  EXPECT_EQ(records[0]["argv"][1], vault);
}

TEST(EngineRun, AFailureEscapingTheRunAnswersTaskJoinAndFreesTheLock) {
  const auto answer = ovix::engine::answer_engine_task([]() -> ovix::engine::EngineResponse {
    std::lock_guard held(ovix::engine::engine_run_lock());
    throw std::runtime_error("disk on fire");
  });
  EXPECT_EQ(answer.value_or(""),
            "{\"ok\":false,\"error\":{\"code\":\"TASK_JOIN\",\"message\":\"ovix task failed: disk on fire\"},"
            "\"meta\":{\"argv\":[],\"exitCode\":-1,\"durationMs\":0}}");
  // The next run takes the lock as usual, gated or not.
  ScratchDir dir;
  EnvOverride nonces("OVIX_CONFIRM_NONCE_PATH", dir / "confirm-nonces.json");
  auto store = std::make_shared<ovix::engine::ConfirmStore>();
  ovix::engine::OvixRequest gated;
  gated.cmd = "wire.demo";
  const json next = json::parse(ovix::engine::ovix_run(store, gated).value_or(""));
  EXPECT_NE(next["error"]["code"], "TASK_JOIN");
  EXPECT_EQ(json::parse(ovix::engine::ovix_run(nullptr, gated).value_or(""))["error"]["code"], "TASK_JOIN");
}

TEST(EngineRun, RedactionMasksWholeEqualElementsOnly) {
  ovix::engine::RoutedRequest routed;
  routed.argv = {"vault", "secret", "add", "--person", "pw", "pwx", "", "S", "<passphrase>"};
  routed.redaction_extras = {"<passphrase>", "S"};
  routed.passphrase = "pw";
  routed.secret_value = "";
  const auto values = ovix::engine::strip_secret_placeholders(ovix::engine::collect_redaction_values(routed));
  EXPECT_EQ(values, (std::vector<std::string>{"S", "pw", ""}));
  EXPECT_EQ(ovix::engine::redact_argv(routed.argv, values),
            (std::vector<std::string>{"vault", "secret", "add", "--person", "<redacted>", "pwx", "", "<redacted>",
                                      "<passphrase>"}));
}

}  // namespace

// The fake engine's answers file, which the application tests use to walk whole flows: the
// longest whole-word prefix answers, and a list is taken in order with its last answer repeated.
TEST(FakeEngine, AnswersByCommandFromItsFile) {
  ScratchDir dir;
  write_file(dir / "answers.json", R"({
    "truth": {"stdout": "{\"which\":\"truth\"}"},
    "truth packets": [{"stdout": "[1]"}, {"stdout": "[2]"}],
    "truth pack": {"stdout": "never: not a whole word"},
    "project list": {"stderr": "no vault", "exit": 4}
  })");
  InvokeClient driver(
      fake_engine_env(dir, {"OVIX_FAKE_ANSWERS=" + (dir / "answers.json"), "OVIX_FAKE_STDOUT=\"fallback\""}));
  EXPECT_EQ(run(driver, request("truth.packets")).response["data"], json({1}));
  EXPECT_EQ(run(driver, request("truth.packets")).response["data"], json({2}));
  EXPECT_EQ(run(driver, request("truth.packets")).response["data"], json({2}));
  EXPECT_EQ(run(driver, request("truth.review")).response["data"], json({{"which", "truth"}}));
  const json refused = run(driver, request("project.list")).response;
  EXPECT_EQ(refused["error"]["message"], "no vault");
  EXPECT_EQ(refused["meta"]["exitCode"], 4);
  EXPECT_EQ(run(driver, request("intake.list")).response["data"], "fallback");
}
