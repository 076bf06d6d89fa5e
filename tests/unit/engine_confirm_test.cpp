// Confirmation tokens: their form, the in-memory store, the nonce file, and gated requests
// through the command table.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <set>

#include "engine/confirm.hpp"
#include "engine_fixture.hpp"
#include "platform/random.hpp"

using namespace ovix;
using namespace ovix::engine;
using namespace ovix::test;
using nlohmann::json;

namespace {

double now_seconds() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

unsigned mode_of(const std::string& path) {
  struct stat info{};
  if (::stat(path.c_str(), &info) != 0) return 0;
  return info.st_mode & 0777;
}

class NonceFile : public ::testing::Test {
 protected:
  ScratchDir dir_;
  std::string path_ = dir_ / "state/deeper/confirm-nonces.json";
  EnvOverride env_{"OVIX_CONFIRM_NONCE_PATH", path_};
  ConfirmStore store_;

  json file() { return json::parse(read_file(path_)); }
  void write_tokens(const json& tokens) { write_file(path_, json{{"tokens", tokens}}.dump()); }
  static json with_token(const std::string& token) { return {{"confirmToken", token}}; }
};

TEST(ConfirmTokens, OnlyTheTextFormOfAVersion4UuidIsAToken) {
  std::set<std::string> seen;
  for (int i = 0; i < 1000; ++i) {
    const std::string token = platform::uuid_v4();
    EXPECT_TRUE(is_token_text(token)) << token;
    seen.insert(token);
  }
  EXPECT_EQ(seen.size(), 1000u);
  for (const std::string bad : {"", "0f8fad5b-d9cb-469f-a165-70867728950", "0f8fad5b-d9cb-469f-a165-70867728950ee",
                                "0F8FAD5B-D9CB-469F-A165-70867728950E", "0f8fad5b-d9cb-169f-a165-70867728950e",
                                "0f8fad5b-d9cb-469f-c165-70867728950e", "0f8fad5bd9cb469fa16570867728950e",
                                "{0f8fad5b-d9cb-469f-a165-70867728950e}", "0f8fad5b_d9cb_469f_a165_70867728950e",
                                "0f8fad5b-d9cb-469f-a165-70867728950g", " 0f8fad5b-d9cb-469f-a165-70867728950"}) {
    EXPECT_FALSE(is_token_text(bad)) << bad;
  }
  EXPECT_TRUE(is_token_text("0f8fad5b-d9cb-469f-a165-70867728950e"));
}

TEST(ConfirmTokens, StoreGivesEachTokenOnce) {
  ConfirmStore store;
  const std::string token = platform::uuid_v4();
  store.insert(token);
  EXPECT_FALSE(store.take(""));
  EXPECT_FALSE(store.take(platform::uuid_v4()));
  EXPECT_TRUE(store.take(token));
  EXPECT_FALSE(store.take(token));
  // Whatever got into the store, only a real token form can be taken out.
  store.insert("");
  store.insert("not-a-token");
  EXPECT_FALSE(store.take(""));
  EXPECT_FALSE(store.take("not-a-token"));
}

TEST_F(NonceFile, IssueWritesAPrivateFileThroughATemporarySibling) {
  const std::string token = ovix_issue_confirm_token(store_);
  EXPECT_TRUE(is_token_text(token));
  const std::string text = read_file(path_);
  ASSERT_TRUE(text.ends_with("}\n")) << text;
  EXPECT_EQ(text.find(' '), std::string::npos);
  const json parsed = json::parse(text);
  ASSERT_EQ(parsed.size(), 1u);
  ASSERT_EQ(parsed["tokens"].size(), 1u);
  EXPECT_TRUE(parsed["tokens"][token].is_number_float());
  EXPECT_NEAR(parsed["tokens"][token].get<double>(), now_seconds(), 5);
  EXPECT_EQ(mode_of(path_), 0600u);
  EXPECT_EQ(mode_of(dir_ / "state"), 0700u);
  EXPECT_EQ(mode_of(dir_ / "state/deeper"), 0700u);
  EXPECT_FALSE(std::filesystem::exists(path_ + ".tmp"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "state/deeper/confirm-nonces.json.tmp"));
}

TEST_F(NonceFile, IssuePrunesAndRewritesTheEntries) {
  const double now = now_seconds();
  const std::string fresh = platform::uuid_v4(), old = platform::uuid_v4(), future = platform::uuid_v4(),
                    integer = platform::uuid_v4(), text_time = platform::uuid_v4();
  write_file(path_, json{{"tokens",
                          {{fresh, now - 590},
                           {old, now - 601},
                           {future, now + 10000},
                           {integer, static_cast<long long>(now)},
                           {text_time, "yesterday"},
                           {"not-a-token", now},
                           {"0F8FAD5B-D9CB-469F-A165-70867728950E", now}}},
                         {"other", 1}}
                        .dump());
  const std::string token = ovix_issue_confirm_token(store_);
  const json parsed = file();
  EXPECT_EQ(parsed.size(), 1u);
  std::set<std::string> keys;
  for (const auto& [key, value] : parsed["tokens"].items()) {
    keys.insert(key);
    EXPECT_TRUE(value.is_number_float()) << key;
  }
  EXPECT_EQ(keys, (std::set<std::string>{fresh, future, integer, token}));
}

TEST_F(NonceFile, ATextThatIsNoJsonIsReplaced) {
  write_file(path_, "garbage {");
  const std::string token = ovix_issue_confirm_token(store_);
  EXPECT_EQ(file()["tokens"].size(), 1u);
  EXPECT_TRUE(file()["tokens"].contains(token));

  write_file(path_, "\xff\xfe not text");
  EXPECT_FALSE(consume_confirm_token(store_, with_token(platform::uuid_v4())));
  EXPECT_EQ(read_file(path_), "{\"tokens\":{}}\n");
}

TEST_F(NonceFile, CheckTakesTheTokenFromStoreAndFile) {
  const std::string token = ovix_issue_confirm_token(store_);
  EXPECT_TRUE(consume_confirm_token(store_, with_token(token)));
  EXPECT_FALSE(file()["tokens"].contains(token));
  EXPECT_FALSE(consume_confirm_token(store_, with_token(token)));
}

TEST_F(NonceFile, ATokenOnlyInTheFilePassesWhileFresh) {
  // Issued by another copy of the application that shares the file.
  const double now = now_seconds();
  const std::string fresh = platform::uuid_v4(), stale = platform::uuid_v4(), kept = platform::uuid_v4();
  write_tokens({{fresh, now - 300}, {stale, now - 700}, {kept, now}});
  EXPECT_FALSE(consume_confirm_token(store_, with_token(stale)));
  EXPECT_TRUE(consume_confirm_token(store_, with_token(fresh)));
  EXPECT_FALSE(consume_confirm_token(store_, with_token(fresh)));
  EXPECT_EQ(file()["tokens"].size(), 1u);
  EXPECT_TRUE(file()["tokens"].contains(kept));
}

TEST_F(NonceFile, ATokenOfOursPassesHoweverOldItsFileEntry) {
  const std::string token = ovix_issue_confirm_token(store_);
  write_tokens({{token, now_seconds() - 20 * 60}});
  EXPECT_TRUE(consume_confirm_token(store_, with_token(token)));
  std::filesystem::remove(path_);
  const std::string second = ovix_issue_confirm_token(store_);
  std::filesystem::remove(path_);
  EXPECT_TRUE(consume_confirm_token(store_, with_token(second)));
  EXPECT_FALSE(std::filesystem::exists(path_));  // a missing file is not created by a check
}

TEST_F(NonceFile, RefusedChecksStillRewriteTheFile) {
  // Entries that are not tokens never match and are dropped at the next rewrite.
  write_tokens({{"", now_seconds()}, {"abc", now_seconds()}, {"0F8FAD5B-D9CB-469F-A165-70867728950E", now_seconds()}});
  for (const json& args :
       {json::object(), json{{"confirmToken", 5}}, json{{"confirmToken", json::object()}}, json{{"confirmToken", ""}},
        json{{"confirmToken", "abc"}}, json{{"confirmToken", "0f8fad5b-d9cb-469f-a165-70867728950e"}},
        json{{"confirmToken", "0F8FAD5B-D9CB-469F-A165-70867728950E"}}}) {
    EXPECT_FALSE(consume_confirm_token(store_, args)) << args.dump();
    EXPECT_EQ(read_file(path_), "{\"tokens\":{}}\n") << args.dump();
    write_tokens({{"", now_seconds()}, {"abc", now_seconds()}});
  }
}

TEST_F(NonceFile, FileFailuresNeverCostTheToken) {
  // The file's folder cannot be made: the token still works within this process.
  EnvOverride blocked("OVIX_CONFIRM_NONCE_PATH", "/dev/null/cannot/confirm-nonces.json");
  const std::string token = ovix_issue_confirm_token(store_);
  EXPECT_TRUE(is_token_text(token));
  EXPECT_TRUE(consume_confirm_token(store_, with_token(token)));
}

TEST_F(NonceFile, AFailedRenameLeavesNoTemporaryFile) {
  // The path is a folder, so the rename over it fails; the temporary sibling, which no one could
  // have prepared under its random name, goes again.
  const std::string target = dir_ / "noext";
  std::filesystem::create_directories(target + "/inside");
  EnvOverride env("OVIX_CONFIRM_NONCE_PATH", "  " + target + "\t");
  const std::string token = ovix_issue_confirm_token(store_);
  EXPECT_TRUE(consume_confirm_token(store_, with_token(token)));
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) names.push_back(entry.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"noext"});
}

TEST_F(NonceFile, ALinkOrAForeignFileIsNeverReadOrWrittenThrough) {
  // A link at the file's place, a link at the name a fixed temporary sibling would have, and
  // entries that would hold a wait: the target is never written, a token there never passes,
  // and the token command still answers at once.
  const std::string victim = dir_ / "victim.json";
  const std::string planted = platform::uuid_v4();
  const std::string victim_text = json{{"tokens", {{planted, now_seconds()}}}}.dump();
  std::filesystem::create_directories(dir_ / "state/deeper");
  struct Case {
    std::string label;
    std::function<void()> plant;
  };
  std::vector<Case> cases = {
      {"link at the file", [&] { std::filesystem::create_symlink(victim, path_); }},
      {"link at the fixed temporary name",
       [&] { std::filesystem::create_symlink(victim, dir_ / "state/deeper/confirm-nonces.json.tmp"); }},
      {"named pipe at the file", [&] { ASSERT_EQ(::mkfifo(path_.c_str(), 0600), 0); }},
      {"link to a device at the file", [&] { std::filesystem::create_symlink("/dev/zero", path_); }},
  };
  if (::geteuid() == 0) {  // only a superuser can give a file away
    cases.push_back({"file of another user", [&] {
                       write_file(path_, victim_text);
                       ASSERT_EQ(::chown(path_.c_str(), 65534, 65534), 0);
                     }});
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    write_file(victim, victim_text);
    c.plant();
    // A check first: a link in place of the file is an error for the check, which then knows
    // only the store.
    EXPECT_FALSE(consume_confirm_token(store_, with_token(planted)));
    const std::string token = ovix_issue_confirm_token(store_);
    EXPECT_TRUE(consume_confirm_token(store_, with_token(token)));
    EXPECT_EQ(read_file(victim), victim_text);
    EXPECT_FALSE(consume_confirm_token(store_, with_token(planted)));
    EXPECT_FALSE(read_file(path_).contains(planted));
    std::filesystem::remove_all(dir_ / "state/deeper");
    std::filesystem::create_directories(dir_ / "state/deeper");
  }
}

TEST(NoncePath, Defaults) {
  EnvOverride home("HOME", "/home/someone");
  EnvOverride profile("USERPROFILE", std::nullopt);
  {
    EnvOverride blank("OVIX_CONFIRM_NONCE_PATH", " \t\u3000");
    EXPECT_EQ(confirm_nonce_path(), "/home/someone/.ovix/confirm-nonces.json");
  }
  {
    EnvOverride set("OVIX_CONFIRM_NONCE_PATH", " /x/n.json ");
    EXPECT_EQ(confirm_nonce_path(), "/x/n.json");
  }
  EnvOverride unset("OVIX_CONFIRM_NONCE_PATH", std::nullopt);
  {
    EnvOverride no_home("HOME", std::nullopt);
    EnvOverride other("USERPROFILE", "/profile");
    EXPECT_EQ(confirm_nonce_path(), "/profile/.ovix/confirm-nonces.json");
  }
  EnvOverride no_home("HOME", std::nullopt);
  EXPECT_EQ(confirm_nonce_path(), ".ovix/confirm-nonces.json");
}

// Gated requests through the command table, with the fake engine.
class GatedRequests : public ::testing::Test {
 protected:
  ScratchDir dir_;
  InvokeClient driver_{fake_engine_env(dir_)};

  json run(json args) {
    const auto answer =
        driver_.call("ovix_run", {{"req", {{"cmd", "wire.demo"}, {"projectId", "rossi"}, {"args", args}}}});
    EXPECT_TRUE(answer.ok) << answer.error;
    return answer.value;
  }
  std::string issue() {
    const auto answer = driver_.call("ovix_issue_confirm_token");
    EXPECT_TRUE(answer.ok);
    return answer.value.get<std::string>();
  }
  static void expect_refused(const json& response) {
    EXPECT_EQ(response["ok"], false);
    EXPECT_EQ(response["error"],
              json({{"code", "CONFIRM_REQUIRED"}, {"message", "confirmToken missing or invalid for gated command"}}));
    EXPECT_EQ(response["meta"]["argv"], json({"wire", "demo", "--project", "rossi", "--json"}));
    EXPECT_EQ(response["meta"]["exitCode"], -1);
  }
};

TEST_F(GatedRequests, WithoutWrongUsedAndValidTokens) {
  expect_refused(run(json::object()));
  expect_refused(run({{"confirmToken", 42}}));
  expect_refused(run({{"confirmToken", ""}}));
  expect_refused(run({{"confirmToken", platform::uuid_v4()}}));  // well formed, never issued
  EXPECT_TRUE(read_records(dir_.str()).empty());

  const std::string first = issue(), second = issue();
  EXPECT_NE(first, second);
  EXPECT_TRUE(is_token_text(first));
  const json passed = run({{"confirmToken", second}});
  EXPECT_EQ(passed["ok"], true) << passed.dump();
  expect_refused(run({{"confirmToken", second}}));  // used
  EXPECT_EQ(run({{"confirmToken", first}})["ok"], true);
  expect_refused(run({{"confirmToken", first}}));

  const auto records = read_records(dir_.str());
  ASSERT_EQ(records.size(), 2u);
  for (const auto& r : records) EXPECT_EQ(r["argv"], json({"wire", "demo", "--project", "rossi", "--json"}));
}

TEST_F(GatedRequests, UngatedFormsNeedNoToken) {
  const auto deploy = driver_.call(
      "ovix_run", {{"req", {{"cmd", "share.deploy"}, {"projectId", "rossi"}, {"args", {{"dryRun", true}}}}}});
  EXPECT_EQ(deploy.value["ok"], true) << deploy.raw_value;
  const auto gated = driver_.call(
      "ovix_run", {{"req", {{"cmd", "share.deploy"}, {"projectId", "rossi"}, {"args", {{"dryRun", "true"}}}}}});
  EXPECT_EQ(gated.value["error"]["code"], "CONFIRM_REQUIRED") << gated.raw_value;
}

TEST_F(GatedRequests, TokensSurviveInTheStoreWhenTheFileGoesAway) {
  const std::string token = issue();
  std::filesystem::remove_all(dir_ / "nonces");
  EXPECT_EQ(run({{"confirmToken", token}})["ok"], true);
}

}  // namespace
