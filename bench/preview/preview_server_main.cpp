// Serves one folder through the application's preview server and prints the address on
// standard output; ends when standard input closes.
#include <cstdio>
#include <iostream>
#include <string>

#include "services/services.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const auto url = ovix::services::ovix_preview_local_dist(argv[1]);
  if (!url) {
    std::fprintf(stderr, "%s\n", url.error().c_str());
    return 1;
  }
  std::printf("%s\n", url->c_str());
  std::fflush(stdout);
  std::string ignored;
  while (std::getline(std::cin, ignored)) {
  }
  return ovix::services::ovix_preview_stop(std::nullopt) ? 0 : 1;
}
