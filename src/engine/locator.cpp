#include "engine/locator.hpp"

#include <unistd.h>

#include <cstdlib>
#include <fmt/format.h>
#include <string_view>

#include "checks/checks.hpp"
#include "platform/paths.hpp"

#ifndef OVIX_ENGINE_DEV_TREE
#define OVIX_ENGINE_DEV_TREE ""
#endif

namespace ovix::engine {
namespace {

// The development tree fixed by the build: its "binaries" folder may hold a locally built engine,
// and "uv run ovix" starts in the folder three levels above it.
constexpr std::string_view kEngineDevTree = OVIX_ENGINE_DEV_TREE;

constexpr std::string_view kNotFound =
    "ovix binary not found (set OVIX_BIN, install sidecar, put ovix on PATH, or install uv)";

std::string join(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (!path.empty() && path.back() != '/') path += '/';
  return path + std::string(name);
}

std::string parent_folder(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? "/" : path.substr(0, slash);
}

// PATH's folders in order. Empty and relative entries are left out: they would name the
// current folder, which is nobody's choice of where the engine lives.
std::vector<std::string> path_folders() {
  std::vector<std::string> folders;
  const char* value = std::getenv("PATH");
  if (value == nullptr) return folders;
  std::string_view rest(value);
  for (;;) {
    const auto colon = rest.find(':');
    const std::string_view entry = rest.substr(0, colon);
    if (!entry.empty() && entry.front() == '/') folders.emplace_back(entry);
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return folders;
}

std::optional<std::string> first_executable(const std::vector<std::string>& candidates) {
  for (const auto& candidate : candidates) {
    if (is_executable_file(candidate)) return candidate;
  }
  return std::nullopt;
}

EngineLaunch direct(std::string program, const char* tier) { return EngineLaunch{std::move(program), {}, tier, {}}; }

std::vector<std::string> sidecar_candidates() {
  const std::string triple_name = fmt::format("ovix-{}", engine_target_triple());
  std::vector<std::string> candidates;
  if (auto exe = platform::executable_path()) {
    if (const std::string folder = parent_folder(*exe); !folder.empty()) {
      for (const std::string_view name : {std::string_view("ovix"), std::string_view(triple_name)}) {
        candidates.push_back(join(folder, name));
        candidates.push_back(join(join(folder, "binaries"), name));
      }
    }
  }
  if (!kEngineDevTree.empty()) {
    candidates.push_back(join(join(kEngineDevTree, "binaries"), "ovix"));
    candidates.push_back(join(join(kEngineDevTree, "binaries"), triple_name));
  }
  return candidates;
}

// HOME, else USERPROFILE; only an absolute folder counts (an empty one would mean the current
// folder).
std::optional<std::string> home_folder() {
  const char* home = std::getenv("HOME");
  if (home == nullptr) home = std::getenv("USERPROFILE");
  if (home == nullptr || home[0] != '/') return std::nullopt;
  return std::string(home);
}

std::optional<std::string> find_uv() {
  if (auto uv = checks::env_text("UV_BIN"); uv && is_executable_file(*uv)) return uv;
  std::vector<std::string> candidates;
  for (const auto& folder : path_folders()) candidates.push_back(join(folder, "uv"));
  return first_executable(candidates);
}

std::string uv_working_dir() {
  const std::string joined = join(kEngineDevTree, "../../..");
  auto canonical = platform::canonical_path(joined);
  return canonical ? *canonical : joined;
}

bool is_secret_or_announcement(std::string_view entry) {
  const std::string_view name = entry.substr(0, entry.find('='));
  return name == "OVIX_PASSPHRASE" || name == "OVIX_SECRET_VALUE" || name == "OVIX_PASSPHRASE_STDIN" ||
         name == "OVIX_SECRET_VALUE_STDIN";
}

}  // namespace

const char* engine_target_triple() {
#if defined(__x86_64__)
  return "x86_64-unknown-linux-gnu";
#elif defined(__aarch64__)
  return "aarch64-unknown-linux-gnu";
#elif defined(__riscv) && __riscv_xlen == 64
  return "riscv64gc-unknown-linux-gnu";
#else
#error "add the target triple of this architecture"
#endif
}

bool is_executable_file(const std::string& path) {
  return !path.empty() && platform::is_regular_file(path) && ::access(path.c_str(), X_OK) == 0;
}

Result<EngineLaunch> resolve_engine_binary() {
  // A set OVIX_BIN is never passed over for a later tier, even when it is empty.
  if (auto value = checks::env_text("OVIX_BIN")) {
    if (is_executable_file(*value)) return direct(*value, "OVIX_BIN");
    return fail(fmt::format("OVIX_BIN set but not executable: {}", *value));
  }
  if (auto found = first_executable(sidecar_candidates())) return direct(*found, "sidecar");

  std::vector<std::string> on_path;
  for (const auto& folder : path_folders()) on_path.push_back(join(folder, "ovix"));
  if (auto found = first_executable(on_path)) return direct(*found, "PATH");

  if (auto home = home_folder()) {
    if (auto found = first_executable({join(*home, ".local/bin/ovix")})) return direct(*found, "well-known");
  }
  if (auto uv = find_uv()) return EngineLaunch{*uv, {"run", "ovix"}, "uv-run", uv_working_dir()};
  return fail(std::string(kNotFound));
}

platform::ProcessSpec build_engine_command(const EngineLaunch& launch, const std::vector<std::string>& engine_args) {
  platform::ProcessSpec spec;
  spec.program = launch.program;
  spec.args = launch.prefix_args;
  spec.args.insert(spec.args.end(), engine_args.begin(), engine_args.end());
  spec.working_dir = launch.working_dir;
  return spec;
}

std::vector<std::string> engine_environment(bool passphrase_on_stdin, bool secret_value_on_stdin) {
  std::vector<std::string> environment;
  for (auto& entry : platform::current_environment()) {
    if (!is_secret_or_announcement(entry)) environment.push_back(std::move(entry));
  }
  if (passphrase_on_stdin) environment.emplace_back("OVIX_PASSPHRASE_STDIN=1");
  if (secret_value_on_stdin) environment.emplace_back("OVIX_SECRET_VALUE_STDIN=1");
  return environment;
}

}  // namespace ovix::engine
