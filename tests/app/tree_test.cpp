// The Tree screen in the real window: the fake engine answers the share build with a built site
// folder, "Build & open tree" starts the application's own preview server and hands the address
// to the opener, and the address serves the folder's page over a real socket.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "app_support.hpp"

namespace {

using namespace ovix::app_test;
using nlohmann::json;
namespace fs = std::filesystem;

// One GET over a fresh loopback connection; the whole answer, or "" when nobody answered.
std::string http_get(int port, const std::string& path) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return "";
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  timeval limit{5, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  std::string answer;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
    const std::string request =
        "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\nConnection: close\r\n\r\n";
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
      char chunk[4096];
      for (ssize_t n; (n = ::recv(fd, chunk, sizeof chunk, 0)) > 0;) answer.append(chunk, static_cast<std::size_t>(n));
    }
  }
  ::close(fd);
  return answer;
}

std::string first_line(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

}  // namespace

TEST_F(Application, TreeBuildOpensTheRealPreviewOfTheBuiltFolder) {
  const fs::path site = home_ / "built-site";
  const std::string page = "<!doctype html><title>Rossi tree</title><p>The Rossi family chart</p>";
  write_file(site / "tree" / "index.html", page);
  write_file(site / "tree" / "family.ged", "0 HEAD\n0 @I1@ INDI\n1 NAME Maria /Rossi/\n0 TRLR\n");
  // The project's tree, read by the application's status command: one person.
  write_file(home_ / "OvixVault" / "fam" / "gedcom" / "truth.ged",
             "0 HEAD\n0 @I1@ INDI\n1 NAME Maria /Rossi/\n0 TRLR\n");
  const fs::path answers = home_ / "answers.json";
  std::ofstream(answers) << json({{"project list", {{"stdout", R"([{"project_id": "fam"}])"}}},
                                  {"share build", {{"stdout", site.string() + "\n"}}}})
                                .dump();
  const fs::path records = home_ / "records";
  fs::create_directories(records);
  const fs::path opener_log = home_ / "opened.log";

  auto env = private_home();
  env["OVIX_VAULT_ROOT"] = (home_ / "OvixVault").string();
  env["OVIX_BIN"] = std::string(OVIX_BUILD_DIR) + "/ovix-fake-engine";
  env["OVIX_FAKE_ANSWERS"] = answers.string();
  env["OVIX_FAKE_RECORD_DIR"] = records.string();
  env["OVIX_TEST_OPENER_LOG"] = opener_log.string();
  env["OVIX_TEST_SCRIPT"] = checks_script("tree_checks.js");
  env["OVIX_TEST_SCREENSHOT"] = std::string(OVIX_BUILD_DIR) + "/app-test-tree.png";
  Child desktop("ovix-desktop", {}, env);
  // The title carries the screen's lines once the build has answered.
  const std::optional<std::string> lines = desktop.wait_for_line("ovix-test-title ovix-tree-opened ", kWindowStep);
  ASSERT_TRUE(lines.has_value()) << desktop.finish(std::chrono::seconds(5)).out;

  // The opener was handed the preview address, and that address serves the folder's page while
  // the program runs.
  const std::string address = first_line(opener_log);
  const std::string prefix = "http://127.0.0.1:";
  ASSERT_EQ(address.rfind(prefix, 0), 0u) << address << "\nthe screen: " << *lines << "\nthe program's errors:\n"
                                          << desktop.finish(std::chrono::seconds(5)).err;
  const std::size_t port_end = address.find('/', prefix.size());
  ASSERT_NE(port_end, std::string::npos) << address;
  EXPECT_EQ(address.substr(port_end), "/tree/");
  const int port = std::stoi(address.substr(prefix.size(), port_end - prefix.size()));
  const std::string answer = http_get(port, "/tree/");
  EXPECT_EQ(answer.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << answer;
  EXPECT_NE(answer.find("Content-Type: text/html; charset=utf-8\r\n"), std::string::npos) << answer;
  EXPECT_EQ(answer.substr(answer.find("\r\n\r\n") + 4), page);

  const ProgramRun key = Child("ovix-x-input", {"key", "Ovix", "Escape"}, {}).finish(kWindowStep);
  EXPECT_EQ(key.exit_code, 0) << key.err;
  const ProgramRun run = desktop.finish(kWindowStep);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const json result = hook_result(run.out);
  ASSERT_TRUE(result.is_object()) << run.out << run.err;
  EXPECT_EQ(result["error"], nullptr) << result.dump(2);
  EXPECT_EQ(result["status"], "Tree opened in your browser · " + address) << result.dump(2);
  EXPECT_EQ(result["opened"], address);
  EXPECT_EQ(result["built"], site.string());

  // The build went to the engine as the share build of the project, in family mode.
  bool built = false;
  for (const auto& entry : fs::directory_iterator(records)) {
    std::ifstream in(entry.path());
    const json record = json::parse(in, nullptr, false);
    built = built ||
            (record.is_object() && record["argv"] == json({"share", "build", "--project", "fam", "--mode", "family"}));
  }
  EXPECT_TRUE(built) << "no engine run of share build was recorded";
}
