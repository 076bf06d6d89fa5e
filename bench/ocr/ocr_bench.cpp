// Recognises one rendered 1920 x 1080 screenshot through ovix_platform_ocr (from its path and
// as Base64) and through the tesseract command-line program, alternating, in the same run.
//
//   build-bench/ovix-bench-ocr [--runs N]     (default 7; the first round of each is a warm-up)
#include <fcntl.h>
#include <glib.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/platform_ocr/platform_ocr.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Runs a program with its standard output into `out` (or /dev/null); answers its exit status.
int run(std::vector<std::string> args, const std::string& out = "/dev/null") {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A record page as a genealogy site shows it: labels and values in two columns.
std::vector<std::string> screenshot_lines() {
  const char* people[] = {"Giuseppe Rossi", "Maria Esposito", "Antonio Russo",  "Rosa Bianchi",    "Francesco Romano",
                          "Angela Colombo", "Vincenzo Ricci", "Carmela Marino", "Salvatore Greco", "Anna Bruno"};
  const char* towns[] = {"Palermo, Sicilia",    "Napoli, Campania",   "Bari, Puglia",     "Cosenza, Calabria",
                         "Potenza, Basilicata", "Avellino, Campania", "Messina, Sicilia", "Lecce, Puglia",
                         "Catanzaro, Calabria", "Salerno, Campania"};
  std::vector<std::string> lines;
  for (int i = 0; i < 10; ++i) {
    lines.push_back(std::string("Name: ") + people[i]);
    lines.push_back("Birth: " + std::to_string(12 + i) + " March " + std::to_string(1860 + 3 * i));
    lines.push_back(std::string("Birthplace: ") + towns[i]);
    lines.push_back("Father: " + std::string(people[(i + 3) % 10]) + "   Mother: " + people[(i + 5) % 10]);
  }
  return lines;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 7;
  if (argc == 3 && std::strcmp(argv[1], "--runs") == 0) runs = std::max(2, std::atoi(argv[2]));

  const fs::path dir = fs::temp_directory_path() / ("ovix-bench-ocr-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path image = dir / "screenshot.png";
  std::vector<std::string> render = {std::string(OVIX_BUILD_DIR) + "/ovix-ocr-fixture",
                                     "--size",
                                     "1920x1080",
                                     "--font",
                                     "DejaVu Sans 17",
                                     "--columns",
                                     "2",
                                     image.string()};
  for (auto& line : screenshot_lines()) render.push_back(line);
  if (run(render) != 0) {
    std::fprintf(stderr, "cannot render the screenshot\n");
    return 1;
  }
  gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(read_file(image).data()), fs::file_size(image));
  const std::string base64 = std::string("data:image/png;base64,") + encoded;
  g_free(encoded);

  std::string ours_text;
  const auto through_path = [&] {
    auto answer = ovix::services::ovix_platform_ocr({image.string(), std::nullopt});
    ours_text = nlohmann::json::parse(*answer).at("text").get<std::string>();
  };
  const auto through_base64 = [&] { (void)ovix::services::ovix_platform_ocr({std::nullopt, base64}); };
  const fs::path cli_out = dir / "cli.txt";
  const auto through_cli = [&] {
    if (run({"tesseract", image.string(), "stdout"}, cli_out.string()) != 0) {
      std::fprintf(stderr, "tesseract failed\n");
      std::exit(1);
    }
  };

  std::vector<double> path_ms, base64_ms, cli_ms;
  const auto time = [](const std::function<void()>& job, std::vector<double>& into, bool keep) {
    const auto start = Clock::now();
    job();
    if (keep) into.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  };
  for (int round = 0; round < runs; ++round) {
    const bool keep = round > 0;  // the first round warms the page cache and the libraries
    time(through_cli, cli_ms, keep);
    time(through_path, path_ms, keep);
    time(through_base64, base64_ms, keep);
  }

  // The same engine on the same image should read the same text.
  std::string cli_text = read_file(cli_out);
  std::string cli_joined;
  for (std::size_t pos = 0; pos < cli_text.size();) {
    const std::size_t end = std::min(cli_text.find('\n', pos), cli_text.size());
    if (end > pos) {
      if (!cli_joined.empty()) cli_joined += '\n';
      cli_joined.append(cli_text, pos, end - pos);
    }
    pos = end + 1;
  }
  const int cli_lines = static_cast<int>(std::count(cli_joined.begin(), cli_joined.end(), '\n')) + 1;
  const int our_lines = static_cast<int>(std::count(ours_text.begin(), ours_text.end(), '\n')) + 1;

  const double cli = median(cli_ms);
  std::printf("1920x1080 screenshot, %d lines read by tesseract, %d by ovix_platform_ocr (%s text)\n", cli_lines,
              our_lines, cli_joined == ours_text ? "same" : "different");
  std::printf("median of %d runs:\n", runs - 1);
  std::printf("  tesseract program            %8.1f ms\n", cli);
  std::printf("  ovix_platform_ocr, path      %8.1f ms  (%.2fx)\n", median(path_ms), median(path_ms) / cli);
  std::printf("  ovix_platform_ocr, Base64    %8.1f ms  (%.2fx)\n", median(base64_ms), median(base64_ms) / cli);
  if (std::getenv("OVIX_BENCH_SHOW_TEXT"))
    std::printf("--- tesseract\n%s\n--- ovix\n%s\n", cli_joined.c_str(), ours_text.c_str());
  fs::remove_all(dir);
  return 0;
}
