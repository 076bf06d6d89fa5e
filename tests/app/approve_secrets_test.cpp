// The Approve and Secrets screens in the real window with the fake engine: a suggestion added to
// the tree behind the real native question (answered Yes), a secret added through the
// passphrase dialog, whose passphrase and value reach the engine on its standard input only, and
// a revealed secret copied to the system clipboard, which it leaves with the reveal and with the
// window.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <glib.h>

#include "app_support.hpp"

namespace {

using namespace ovix::app_test;
using nlohmann::json;
namespace fs = std::filesystem;

// The engine's answers by command; lists are taken one per run.
constexpr const char* kAnswers = R"({
  "project list": {"stdout": "[{\"project_id\": \"fam\"}]"},
  "truth review": [
    {"stdout": "[{\"proposal_id\": \"prop_1\", \"xref\": \"@I1@\", \"display_name\": \"Giuseppe Rossi\", \"creates_indi\": true, \"fact\": {\"tag\": \"BIRT\", \"date\": \"12 MAR 1923\", \"place\": \"Bari\"}}]"},
    {"stdout": "[]"}
  ],
  "truth approve": {"stdout": "{\"approved\": \"prop_1\"}"},
  "vault secret registry": [
    {"stdout": "[]"},
    {"stdout": "[{\"secret_id\": \"sec_0001\", \"person_xref\": \"@I1@\", \"kind\": \"ssn\", \"last4\": \"1120\"}]"}
  ],
  "vault secret add": {"stdout": "{\"secret_id\": \"sec_0001\"}"}
})";

const std::string kPassphrase = "app-passphrase-42";
const std::string kValue = "078-05-1120";

std::vector<json> records_in(const fs::path& folder) {
  std::vector<json> records;
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::ifstream in(entry.path());
    const json record = json::parse(in, nullptr, false);
    if (record.is_object() && record.contains("argv")) records.push_back(record);
  }
  std::sort(records.begin(), records.end(), [](const json& a, const json& b) {
    return a["start_ns"].get<long long>() < b["start_ns"].get<long long>();
  });
  return records;
}

// The runs whose engine command line begins with these words.
std::vector<json> runs_of(const std::vector<json>& records, const std::vector<std::string>& words) {
  std::vector<json> found;
  for (const auto& record : records) {
    const auto& argv = record["argv"];
    if (argv.size() < words.size()) continue;
    if (std::equal(words.begin(), words.end(), argv.begin(),
                   [](const std::string& w, const json& a) { return a == w; })) {
      found.push_back(record);
    }
  }
  return found;
}

// What the system clipboard holds, as another program reads it; nothing when it holds no text.
// A reader that fails otherwise fails the test: it must not pass for an empty clipboard.
std::optional<std::string> clipboard_text() {
  const ProgramRun run = Child("ovix-x-input", {"clipboard"}, {}).finish(kWindowStep);
  if (run.exit_code == 0) return run.out;
  if (run.exit_code != 8) ADD_FAILURE() << "the clipboard could not be read: " << how_it_ended(run);
  return std::nullopt;
}

// The clipboard once it no longer holds `text` (read again until then, for at most 30 s), or what
// it still holds.
std::optional<std::string> clipboard_without(const std::string& text) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  std::optional<std::string> held = clipboard_text();
  while (held == text && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    held = clipboard_text();
  }
  return held;
}

// The line the clipboard keeper prints once it holds `text`.
std::string kept_line(const std::string& text) {
  gchar* digest = g_compute_checksum_for_string(G_CHECKSUM_SHA256, text.c_str(), -1);
  std::string line = std::string("kept ") + digest + "\n";
  g_free(digest);
  return line;
}

int press(const std::string& key) {
  return Child("ovix-x-input", {"key", "Ovix", key}, {}).finish(kWindowStep).exit_code;
}

constexpr const char* kRevealAnswers = R"({
  "project list": {"stdout": "[{\"project_id\": \"fam\"}]"},
  "vault secret registry": {"stdout": "[{\"secret_id\": \"sec_0001\", \"person_xref\": \"@I1@\", \"kind\": \"ssn\", \"last4\": \"1120\"}]"},
  "vault secret reveal": {"stdout": "078-05-1120"}
})";

// The window with secrets_clipboard_checks.js for `plan`, beside a clipboard keeper that takes
// each new text over, as a desktop's clipboard manager does: without it a text would go with the
// program that copied it anyway.
class SecretsClipboard : public Application {
 protected:
  void start(const std::string& plan) {
    keeper_ = std::make_unique<Child>("ovix-x-input", std::vector<std::string>{"keep-clipboard"},
                                      std::map<std::string, std::string>{});
    // It says so once the X server tells it every change of the clipboard's owner.
    if (!keeper_->wait_for_output("keeping\n", std::chrono::seconds(60))) {
      FAIL() << "the clipboard keeper did not start watching: "
             << how_it_ended(keeper_->finish(std::chrono::seconds(5)));
    }
    const fs::path script = home_ / "secrets_clipboard_checks.js";
    std::ifstream checks(checks_script("secrets_clipboard_checks.js"));
    std::ofstream(script) << "const PLAN = \"" << plan << "\";\n" << checks.rdbuf();
    std::ofstream(home_ / "answers.json") << kRevealAnswers;
    auto env = private_home();
    env["OVIX_TEST_SCRIPT"] = script.string();
    env["OVIX_BIN"] = std::string(OVIX_BUILD_DIR) + "/ovix-fake-engine";
    env["OVIX_FAKE_ANSWERS"] = (home_ / "answers.json").string();
    env["OVIX_VAULT_ROOT"] = (home_ / "OvixVault").string();
    env["OVIX_CONFIRM_NONCE_PATH"] = (home_ / "nonces.json").string();
    desktop_ = std::make_unique<Child>("ovix-desktop", std::vector<std::string>{}, env);
  }

  // Step `n` of the script: the secret revealed behind the question and copied by a key press.
  void reveal_and_copy(int n) {
    const std::string step = std::to_string(n);
    // The first step includes the window's start, which a busy machine makes slow.
    ASSERT_TRUE(desktop_->wait_for_output("ovix-test-title secret-asking-" + step, kWindowStep))
        << desktop_->finish(std::chrono::seconds(5)).out;
    ASSERT_EQ(Child("ovix-x-input", {"dialog-key", "Ovix", "alt+y"}, {}).finish(kWindowStep).exit_code, 0)
        << desktop_->finish(std::chrono::seconds(5)).out;
    ASSERT_TRUE(desktop_->wait_for_output("ovix-test-title secret-copy-ready-" + step, kWindowStep));
    const std::size_t keeper_from = keeper_->output_read();
    ASSERT_EQ(press("Return"), 0);
    ASSERT_TRUE(desktop_->wait_for_output("ovix-test-title secret-copied-" + step, std::chrono::seconds(30)))
        << desktop_->finish(std::chrono::seconds(5)).out;
    // The keeper has taken the secret over, as a clipboard manager does at once: what the window
    // does next must take it off the clipboard from there too.
    ASSERT_TRUE(keeper_->wait_for_output(kept_line(kValue), std::chrono::seconds(60), keeper_from))
        << "the clipboard keeper did not take the copied secret over; it "
        << how_it_ended(keeper_->finish(std::chrono::seconds(5)));
    ASSERT_EQ(clipboard_text(), kValue);
  }

  // Closes the window as the window manager's close button does, and waits for the program's end.
  void close_window() {
    ASSERT_TRUE(desktop_->wait_for_output("ovix-test-title secret-closing", std::chrono::seconds(30)));
    ASSERT_EQ(Child("ovix-x-input", {"close", "Ovix"}, {}).finish(kWindowStep).exit_code, 0);
    const ProgramRun run = desktop_->finish(kWindowStep);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(hook_result(run.out).is_null()) << run.out;  // closed before the script ended
  }

  std::unique_ptr<Child> keeper_;
  std::unique_ptr<Child> desktop_;
};

}  // namespace

TEST_F(SecretsClipboard, ACopiedSecretLeavesTheClipboardWithClearButWhatTheUserCopiedSinceStays) {
  ASSERT_NO_FATAL_FAILURE(start("clear"));
  ASSERT_NO_FATAL_FAILURE(reveal_and_copy(1));
  ASSERT_EQ(press("Escape"), 0);
  ASSERT_TRUE(desktop_->wait_for_output("ovix-test-title secret-cleared", std::chrono::seconds(30)));
  EXPECT_EQ(clipboard_without(kValue), std::nullopt);

  ASSERT_EQ(press("Escape"), 0);
  ASSERT_NO_FATAL_FAILURE(reveal_and_copy(2));
  // The user copies something of their own in another program, then closes the window.
  const std::string own = "Via Roma 12, Sellia";
  ASSERT_EQ(Child("ovix-x-input", {"copy", own}, {}).finish(kWindowStep).exit_code, 0);
  ASSERT_EQ(clipboard_text(), own);
  ASSERT_EQ(press("Escape"), 0);
  ASSERT_NO_FATAL_FAILURE(close_window());
  EXPECT_EQ(clipboard_text(), own);
}

TEST_F(SecretsClipboard, ACopiedSecretLeavesTheClipboardWithTheWindow) {
  ASSERT_NO_FATAL_FAILURE(start("close"));
  ASSERT_NO_FATAL_FAILURE(reveal_and_copy(1));
  ASSERT_EQ(press("Escape"), 0);
  ASSERT_NO_FATAL_FAILURE(close_window());
  EXPECT_NE(clipboard_text(), kValue);
}

TEST_F(Application, ApproveAndSecretsThroughTheRealWindow) {
  const fs::path records = home_ / "records";
  fs::create_directories(records);
  fs::create_directories(home_ / "OvixVault");
  std::ofstream(home_ / "answers.json") << kAnswers;
  auto env = private_home();
  env["OVIX_TEST_SCRIPT"] = checks_script("approve_secrets_checks.js");
  env["OVIX_TEST_SCREENSHOT"] = std::string(OVIX_BUILD_DIR) + "/app-test-approve-secrets.png";
  env["OVIX_BIN"] = std::string(OVIX_BUILD_DIR) + "/ovix-fake-engine";
  env["OVIX_FAKE_ANSWERS"] = (home_ / "answers.json").string();
  env["OVIX_FAKE_RECORD_DIR"] = records.string();
  env["OVIX_VAULT_ROOT"] = (home_ / "OvixVault").string();
  env["OVIX_CONFIRM_NONCE_PATH"] = (home_ / "nonces.json").string();

  Child desktop("ovix-desktop", {}, env);
  ASSERT_TRUE(desktop.wait_for_output("ovix-test-title ovix-test-asking", kWindowStep)) << "the page never asked";
  // The question bears the main window's title: answer the dialog, with its Yes button's mnemonic.
  const ProgramRun yes = Child("ovix-x-input", {"dialog-key", "Ovix", "alt+y"}, {}).finish(kWindowStep);
  ASSERT_EQ(yes.exit_code, 0) << "the question box did not show: " << yes.err;
  const ProgramRun run = desktop.finish(kWindowStep);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const json result = hook_result(run.out);
  ASSERT_TRUE(result.is_object()) << run.out << run.err;
  ASSERT_FALSE(result.contains("error")) << result.dump(2);

  EXPECT_EQ(result["approved"], "Added Giuseppe Rossi to your family tree. Open Tree to see them.") << result.dump(2);
  EXPECT_EQ(result["treeLink"], true);
  EXPECT_EQ(result["queueAfter"], 0);
  EXPECT_EQ(result["dialogTitle"], "Passphrase to encrypt secret");
  EXPECT_EQ(result["dialogFocused"], true);
  const std::string status = result.value("secretStatus", "");
  EXPECT_TRUE(status.starts_with("registry ok (exit 0) argv=[vault secret registry list --project fam")) << status;
  EXPECT_TRUE(status.ends_with("— 1 entry (last4 only)")) << status;
  EXPECT_EQ(result["registry"], json({"@I1@", "ssn", "1120", "sec_0001…", "Reveal…"}));
  EXPECT_EQ(result["secretLeft"], json::array()) << "a secret stayed in the page or its storage";

  const auto all = records_in(records);
  const auto approvals = runs_of(all, {"truth", "approve"});
  ASSERT_EQ(approvals.size(), 1u);
  EXPECT_EQ(approvals[0]["argv"], json({"truth", "approve", "--project", "fam", "prop_1", "--approved-by", "human"}));
  EXPECT_EQ(approvals[0]["stdin"], "");
  // The queue was read before and after the approval.
  EXPECT_EQ(runs_of(all, {"truth", "review"}).size(), 2u);

  const auto adds = runs_of(all, {"vault", "secret", "add"});
  ASSERT_EQ(adds.size(), 1u);
  EXPECT_EQ(adds[0]["argv"], json({"vault", "secret", "add", "--project", "fam", "--person", "@I1@", "--kind", "ssn"}));
  EXPECT_EQ(adds[0]["stdin"], kPassphrase + "\n" + kValue + "\n");
  EXPECT_EQ(adds[0]["env"].value("OVIX_PASSPHRASE_STDIN", ""), "1");
  EXPECT_EQ(adds[0]["env"].value("OVIX_SECRET_VALUE_STDIN", ""), "1");
  for (const auto& record : all) {
    const std::string visible = record["argv"].dump() + record["env"].dump();
    EXPECT_EQ(visible.find(kPassphrase), std::string::npos) << record["argv"].dump();
    EXPECT_EQ(visible.find(kValue), std::string::npos) << record["argv"].dump();
  }
}
