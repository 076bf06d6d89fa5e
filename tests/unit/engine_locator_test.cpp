// Finding the engine, tier by tier, and the status probe that reports what was found.
#include <gtest/gtest.h>

#include <unistd.h>

#include "engine/locator.hpp"
#include "engine_fixture.hpp"
#include "platform/paths.hpp"
#include "platform/process.hpp"

using namespace ovix::test;
using nlohmann::json;

namespace {

const std::string kNotFound = "ovix binary not found (set OVIX_BIN, install sidecar, put ovix on PATH, or install uv)";
const std::string kBroken = "ovix resolved but binary missing \u2014 reinstall the kit or set OVIX_BIN";
const std::string kDevOnly =
    "Dev-only engine (uv run). Buyer kits ship a bundled sidecar \u2014 rebuild/pack the Mac app, or set OVIX_BIN.";

// A driver environment in which no tier finds anything unless the test places it: an empty
// PATH folder, an empty home, no OVIX_BIN or UV_BIN.
struct Nowhere {
  ScratchDir dir;
  std::string path_folder = dir / "path";
  std::string home = dir / "home";
  Nowhere() {
    std::filesystem::create_directories(path_folder);
    std::filesystem::create_directories(home);
  }
  std::vector<std::string> env(std::vector<std::string> extra = {}) const {
    std::vector<std::string> e = std::move(extra);
    for (const std::string& base : {"PATH=" + path_folder, "HOME=" + home, "OVIX_FAKE_RECORD_DIR=" + dir.str(),
                                    "OVIX_CONFIRM_NONCE_PATH=" + (dir / "nonces.json")}) {
      const std::string name = base.substr(0, base.find('=') + 1);
      if (std::none_of(e.begin(), e.end(), [&](const std::string& x) { return x.starts_with(name); }))
        e.push_back(base);
    }
    return e;
  }
  static std::vector<std::string> unset() { return {"OVIX_BIN", "UV_BIN", "USERPROFILE"}; }
};

json status(const std::vector<std::string>& env, const std::vector<std::string>& unset, std::string* raw = nullptr) {
  InvokeClient driver(env, unset);
  const auto answer = driver.call("ovix_engine_status");
  EXPECT_TRUE(answer.ok) << answer.error;
  if (raw != nullptr) *raw = answer.raw_value;
  return answer.value;
}

std::string canonical(const std::string& path) { return std::filesystem::canonical(path).string(); }

TEST(EngineLocator, NothingInstalledAnywhereIsMissing) {
  // The build folder and the development tree hold no engine of their own.
  const std::string build = std::filesystem::path(built_program("ovix-invoke")).parent_path().string();
  for (const std::string& name : {std::string("ovix"), std::string("ovix-") + ovix::engine::engine_target_triple()}) {
    ASSERT_FALSE(std::filesystem::exists(build + "/" + name));
    ASSERT_FALSE(std::filesystem::exists(build + "/binaries/" + name));
    ASSERT_FALSE(std::filesystem::exists(std::string(OVIX_SOURCE_DIR) + "/binaries/" + name));
  }
  Nowhere nowhere;
  std::string raw;
  status(nowhere.env(), Nowhere::unset(), &raw);
  EXPECT_EQ(raw, json({{"error", kNotFound}, {"ok", false}, {"tier", "missing"}}).dump());

  InvokeClient driver(nowhere.env(), Nowhere::unset());
  const auto run = driver.call("ovix_run", {{"req", {{"cmd", "project.list"}}}});
  EXPECT_EQ(run.value["error"], json({{"code", "BINARY_RESOLVE"}, {"message", kNotFound}}));
  EXPECT_EQ(run.value["meta"]["argv"], json({"project", "list", "--json"}));
}

TEST(EngineLocator, OvixBinIsNeverPassedOver) {
  Nowhere nowhere;
  place_engine(nowhere.path_folder + "/ovix");
  write_file(nowhere.dir / "not-executable", "#!/bin/sh\n");
  for (const std::string& value :
       {nowhere.dir / "missing", std::string(""), nowhere.dir.str(), nowhere.dir / "not-executable"}) {
    std::string raw;
    status(nowhere.env({"OVIX_BIN=" + value}), {"UV_BIN"}, &raw);
    EXPECT_EQ(
        raw, json({{"error", "OVIX_BIN set but not executable: " + value}, {"ok", false}, {"tier", "missing"}}).dump());
  }
  // Accepted as it is: no ending needed, not made absolute.
  const json found = status(nowhere.env({"OVIX_BIN=" + fake_engine()}), {});
  EXPECT_EQ(found, json({{"ok", true}, {"tier", "ready"}, {"via", "OVIX_BIN"}, {"program", fake_engine()}}));
}

TEST(EngineLocator, PathFoldersInOrderOnlyAbsoluteAndOnlyExecutableFiles) {
  Nowhere nowhere;
  const std::string not_executable = nowhere.dir / "a", folder_named_ovix = nowhere.dir / "b", good = nowhere.dir / "c",
                    later = nowhere.dir / "d";
  write_file(not_executable + "/ovix", "plain file");
  std::filesystem::create_directories(folder_named_ovix + "/ovix");
  place_engine(good + "/ovix");
  place_engine(later + "/ovix");
  std::filesystem::create_directories(nowhere.dir / "rel");
  place_engine(nowhere.dir / "rel/ovix");
  place_engine(nowhere.dir / "ovix");

  // Entries that would mean the driver's current folder ("", ".", a relative name) are skipped,
  // even when that folder holds an engine.
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(nowhere.dir.str());
  const std::string path = "::.:rel:" + not_executable + ":" + folder_named_ovix + ":" + nowhere.path_folder;
  const json skipped = status(nowhere.env({"PATH=" + path}), Nowhere::unset());
  const json found = status(nowhere.env({"PATH=" + path + ":" + good + ":" + later}), Nowhere::unset());
  std::filesystem::current_path(cwd);

  EXPECT_EQ(skipped["tier"], "missing");
  EXPECT_EQ(found, json({{"ok", true}, {"tier", "ready"}, {"via", "PATH"}, {"program", good + "/ovix"}}));
}

TEST(EngineLocator, WellKnownFolderOfTheHome) {
  Nowhere nowhere;
  place_engine(nowhere.home + "/.local/bin/ovix");
  EXPECT_EQ(
      status(nowhere.env(), Nowhere::unset()),
      json({{"ok", true}, {"tier", "ready"}, {"via", "well-known"}, {"program", nowhere.home + "/.local/bin/ovix"}}));
  // USERPROFILE stands in for a missing HOME; an empty or relative home names no folder.
  EXPECT_EQ(status(nowhere.env({"USERPROFILE=" + nowhere.home}), {"OVIX_BIN", "UV_BIN", "HOME"})["via"], "well-known");
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(nowhere.home);
  EXPECT_EQ(status(nowhere.env({"HOME="}), Nowhere::unset())["tier"], "missing");
  EXPECT_EQ(status(nowhere.env({"HOME=."}), Nowhere::unset())["tier"], "missing");
  std::filesystem::current_path(cwd);
}

TEST(EngineLocator, UvRunsTheEngineFromTheRepositoryRoot) {
  Nowhere nowhere;
  place_engine(nowhere.path_folder + "/uv");
  const std::string root = canonical(std::string(OVIX_SOURCE_DIR) + "/../../..");

  // The probe: "uv run ovix --help" in the repository's root, with our scrubbed environment and
  // nothing of our own input.
  const json dev = status(nowhere.env({"OVIX_PASSPHRASE=hidden", "OVIX_SECRET_VALUE=hidden too"}), Nowhere::unset());
  EXPECT_EQ(dev, json({{"ok", false},
                       {"tier", "dev"},
                       {"via", "uv-run"},
                       {"program", nowhere.path_folder + "/uv"},
                       {"error", kDevOnly}}));
  auto records = read_records(nowhere.dir.str());
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]["argv"], json({"run", "ovix", "--help"}));
  EXPECT_EQ(records[0]["cwd"], root);
  EXPECT_EQ(records[0]["stdin"], "");
  EXPECT_FALSE(records[0]["env"].contains("OVIX_PASSPHRASE"));
  EXPECT_FALSE(records[0]["env"].contains("OVIX_SECRET_VALUE"));
  EXPECT_EQ(records[0]["fds"], json({0, 1, 2}));

  const json broken = status(nowhere.env({"OVIX_FAKE_EXIT=2"}), Nowhere::unset());
  EXPECT_EQ(broken, json({{"ok", false},
                          {"tier", "broken"},
                          {"via", "uv-run"},
                          {"program", nowhere.path_folder + "/uv"},
                          {"error", kBroken}}));

  // An engine request through uv.
  InvokeClient driver(nowhere.env({"OVIX_FAKE_STDOUT=[]"}), Nowhere::unset());
  const auto run = driver.call("ovix_run", {{"req", {{"cmd", "project.list"}}}});
  EXPECT_EQ(run.value["ok"], true) << run.raw_value;
  EXPECT_EQ(run.value["meta"]["argv"], json({"project", "list", "--json"}));
  records = read_records(nowhere.dir.str());
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[2]["argv"], json({"run", "ovix", "project", "list", "--json"}));
  EXPECT_EQ(records[2]["cwd"], root);
}

TEST(EngineLocator, UvBinComesBeforePath) {
  Nowhere nowhere;
  place_engine(nowhere.path_folder + "/uv");
  place_engine(nowhere.dir / "tools/my-uv");
  EXPECT_EQ(status(nowhere.env({"UV_BIN=" + (nowhere.dir / "tools/my-uv")}), {"OVIX_BIN"})["program"],
            nowhere.dir / "tools/my-uv");
  // A UV_BIN that names nothing falls back to PATH.
  EXPECT_EQ(status(nowhere.env({"UV_BIN=" + (nowhere.dir / "nothing")}), {"OVIX_BIN"})["program"],
            nowhere.path_folder + "/uv");
}

TEST(EngineLocator, BuildEngineCommandPutsThePrefixFirst) {
  const ovix::engine::EngineLaunch uv{"/usr/bin/uv", {"run", "ovix"}, "uv-run", "/repo"};
  const auto spec = ovix::engine::build_engine_command(uv, {"project", "list", "--json"});
  EXPECT_EQ(spec.program, "/usr/bin/uv");
  EXPECT_EQ(spec.args, (std::vector<std::string>{"run", "ovix", "project", "list", "--json"}));
  EXPECT_EQ(spec.working_dir, "/repo");
  const auto direct = ovix::engine::build_engine_command({"/opt/ovix", {}, "PATH", std::nullopt}, {"audit", "verify"});
  EXPECT_EQ(direct.args, (std::vector<std::string>{"audit", "verify"}));
  EXPECT_FALSE(direct.working_dir);
}

// The sidecar tier looks beside the running executable, so these tests run a copy of the driver
// from a folder of their own.
class Sidecar : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(app_);
    std::filesystem::copy_file(built_program("ovix-invoke"), app_ + "/ovix-invoke");
  }
  json status(std::vector<std::string> extra = {}) {
    ovix::platform::ProcessSpec spec;
    spec.program = app_ + "/ovix-invoke";
    for (auto& entry : ovix::platform::current_environment()) {
      const std::string name = entry.substr(0, entry.find('='));
      if (name != "OVIX_BIN" && name != "UV_BIN") spec.environment.push_back(entry);
    }
    spec.environment.push_back("PATH=" + nowhere_.path_folder);
    spec.environment.push_back("HOME=" + nowhere_.home);
    spec.environment.insert(spec.environment.end(), extra.begin(), extra.end());
    auto child = ovix::platform::ChildProcess::start(spec);
    EXPECT_TRUE(child) << child.error();
    auto output = child->communicate("{\"id\":1,\"cmd\":\"ovix_engine_status\"}\n");
    EXPECT_TRUE(output);
    return json::parse(output->out)["value"];
  }
  json ready(const std::string& program) {
    return {{"ok", true}, {"tier", "ready"}, {"via", "sidecar"}, {"program", program}};
  }
  Nowhere nowhere_;
  std::string app_ = nowhere_.dir / "app";
};

TEST_F(Sidecar, CandidatesInOrder) {
  const std::string triple = std::string("ovix-") + ovix::engine::engine_target_triple();
  EXPECT_EQ(status()["tier"], "missing");
  place_engine(app_ + "/binaries/" + triple);
  EXPECT_EQ(status(), ready(app_ + "/binaries/" + triple));
  place_engine(app_ + "/" + triple);
  EXPECT_EQ(status(), ready(app_ + "/" + triple));
  place_engine(app_ + "/binaries/ovix");
  EXPECT_EQ(status(), ready(app_ + "/binaries/ovix"));
  place_engine(app_ + "/ovix");
  EXPECT_EQ(status(), ready(app_ + "/ovix"));
  // Windows names mean nothing here.
  std::filesystem::remove(app_ + "/ovix");
  place_engine(app_ + "/ovix.exe");
  EXPECT_EQ(status(), ready(app_ + "/binaries/ovix"));
}

TEST_F(Sidecar, OvixBinWinsEvenWhenItIsWrong) {
  place_engine(app_ + "/ovix");
  EXPECT_EQ(status({"OVIX_BIN=" + (nowhere_.dir / "missing")}),
            json({{"error", "OVIX_BIN set but not executable: " + (nowhere_.dir / "missing")},
                  {"ok", false},
                  {"tier", "missing"}}));
}

}  // namespace
