// `ovix_project_status` of a large tree against a plain line scan of the same file: the file read
// in the same pieces and its line feeds found, nothing more. Both alternate; the medians and their
// ratio are printed. Goal: the command within 3x of the scan (exit code 1 when missed).
//
//   build-bench/ovix-bench-project-status [people, default 100000] [runs, default 21]
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "services/services.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A tree as a genealogy program writes it: a header, people with a name, sex and birth, families.
void write_tree(const fs::path& file, long people) {
  std::ofstream out(file, std::ios::binary);
  out << "0 HEAD\n1 SOUR OVIXBENCH\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n";
  for (long i = 1; i <= people; ++i) {
    out << "0 @I" << i << "@ INDI\n1 NAME Giuseppe" << i << " /Rossi" << i % 97 << "/\n2 GIVN Giuseppe\n2 SURN Rossi"
        << i % 97 << "\n1 SEX " << (i % 2 ? 'M' : 'F') << "\n1 BIRT\n2 DATE " << 1 + i % 28 << " MAR " << 1850 + i % 100
        << "\n2 PLAC Sellia, Catanzaro, Calabria, Italia\n";
  }
  for (long i = 1; i + 2 <= people; i += 3) {
    out << "0 @F" << i << "@ FAM\n1 HUSB @I" << i << "@\n1 WIFE @I" << i + 1 << "@\n1 CHIL @I" << i + 2 << "@\n";
  }
  out << "0 TRLR\n";
}

std::size_t line_scan(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  std::vector<char> piece(1u << 20);
  std::size_t lines = 0;
  for (ssize_t got; (got = ::read(fd, piece.data(), piece.size())) > 0;) {
    const char* at = piece.data();
    const char* end = at + got;
    while ((at = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)))) != nullptr) {
      ++lines;
      ++at;
    }
  }
  ::close(fd);
  return lines;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const long people = argc > 1 ? std::atol(argv[1]) : 100000;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 21;
  if (people < 1 || runs < 1) {
    std::fputs("usage: ovix-bench-project-status [people] [runs]\n", stderr);
    return 2;
  }
  const fs::path vault = fs::temp_directory_path() / ("ovix-bench-status-" + std::to_string(::getpid()));
  fs::create_directories(vault / "big" / "gedcom");
  write_tree(vault / "big" / "gedcom" / "truth.ged", people);
  const auto tree_bytes = fs::file_size(vault / "big" / "gedcom" / "truth.ged");

  std::vector<double> status_ms;
  std::vector<double> scan_ms;
  std::size_t answer_bytes = 0;
  std::size_t lines = 0;
  for (int i = 0; i <= runs; ++i) {  // the first round warms the page cache and is not counted
    auto start = Clock::now();
    const auto answer = ovix::services::ovix_project_status("big", vault.string());
    const double status = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    start = Clock::now();
    lines = line_scan(vault / "big" / "gedcom" / "truth.ged");
    const double scan = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (!answer) {
      std::fprintf(stderr, "status failed: %s\n", answer.error().c_str());
      return 1;
    }
    answer_bytes = answer->size();
    if (i == 0) continue;
    status_ms.push_back(status);
    scan_ms.push_back(scan);
  }
  fs::remove_all(vault);

  const double ratio = median(status_ms) / median(scan_ms);
  std::printf("tree of %ld people: %.1f MB, %zu lines; answer %.2f MB\n", people, tree_bytes / 1e6, lines,
              answer_bytes / 1e6);
  std::printf("ovix_project_status  median %.1f ms\n", median(status_ms));
  std::printf("line scan            median %.1f ms\n", median(scan_ms));
  std::printf("ratio %.2fx (goal: at most 3x) %s\n", ratio, ratio <= 3.0 ? "met" : "MISSED");
  return ratio <= 3.0 ? 0 : 1;
}
