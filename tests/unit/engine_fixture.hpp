#pragma once
// Shared pieces of the engine tests: temporary folders, the fake engine and its run records.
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

namespace ovix::test {

// A fresh folder under the temporary folder, removed with everything in it at the end.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ovix-engine-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline std::string fake_engine() { return built_program("ovix-fake-engine"); }

inline void write_file(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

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
inline std::vector<std::string> fake_engine_env(const TempDir& dir, std::vector<std::string> extra = {}) {
  std::vector<std::string> env = {"OVIX_BIN=" + fake_engine(), "OVIX_FAKE_RECORD_DIR=" + dir.path(),
                                  "OVIX_CONFIRM_NONCE_PATH=" + (dir / "nonces/confirm-nonces.json")};
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

}  // namespace ovix::test
