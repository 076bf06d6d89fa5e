#pragma once
// Shared pieces of the engine tests: the fake engine and its run records.
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "invoke_client.hpp"
#include "scratch_dir.hpp"

namespace ovix::test {

// A well-formed sha256 in hex, for requests that name a stored file.
inline const std::string kSha = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

inline std::string fake_engine() { return built_program("ovix-fake-engine"); }

// Places the fake engine at `path` under another name (a link, which the locator follows).
inline void place_engine(const std::string& path, const std::string& program = fake_engine()) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::filesystem::create_symlink(program, path);
}

// Sets (or, with nullopt, removes) one variable of this process's environment for a while.
class EnvOverride {
 public:
  EnvOverride(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old;
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  ~EnvOverride() {
    if (saved_)
      ::setenv(name_, saved_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

// The records the fake engine wrote into `folder`, in the order the runs started.
inline std::vector<nlohmann::json> read_records(const std::string& folder) {
  std::vector<nlohmann::json> records;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("run-") && name.ends_with(".json")) {
      records.push_back(nlohmann::json::parse(read_file(entry.path().string())));
    }
  }
  std::sort(records.begin(), records.end(), [](const auto& a, const auto& b) {
    return a["start_ns"].template get<long long>() < b["start_ns"].template get<long long>();
  });
  return records;
}

// The environment of a driver whose engine is the fake engine through OVIX_BIN, recording into
// `records`, with a private nonce file; `extra` entries are added.
inline std::vector<std::string> fake_engine_env(const ScratchDir& dir, std::vector<std::string> extra = {}) {
  std::vector<std::string> env = {"OVIX_BIN=" + fake_engine(), "OVIX_FAKE_RECORD_DIR=" + dir.str(),
                                  "OVIX_CONFIRM_NONCE_PATH=" + (dir / "nonces/confirm-nonces.json")};
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

}  // namespace ovix::test
