#pragma once
// Finding the engine program and preparing its start; what the engine may expect of it is
// written down in engine/engine_contract.hpp. On Linux the engine's file names carry no ".exe", and
// the sidecar may also carry this build's target triple ("ovix-x86_64-unknown-linux-gnu").
#include <optional>
#include <string>
#include <vector>

#include "platform/process.hpp"
#include "result.hpp"

namespace ovix::engine {

struct EngineLaunch {
  std::string program;                     // the engine, or uv for the tier "uv-run"
  std::vector<std::string> prefix_args;    // "run", "ovix" for "uv-run", else none
  std::string tier;                        // "OVIX_BIN", "sidecar", "PATH", "well-known", "uv-run"
  std::optional<std::string> working_dir;  // only for "uv-run"
};

// Looks for the engine afresh, tier by tier; the error is the text the page shows.
Result<EngineLaunch> resolve_engine_binary();

// The process description of one engine start: program, prefix then engine arguments, working
// folder. Streams and environment are the caller's.
platform::ProcessSpec build_engine_command(const EngineLaunch& launch, const std::vector<std::string>& engine_args);

// The engine's environment: this process's, without the secrets and without announcements of
// input that is not there; the announcements set for what is fed on standard input.
std::vector<std::string> engine_environment(bool passphrase_on_stdin, bool secret_value_on_stdin);

// A candidate counts when it names a regular file (links followed) that may be executed.
bool is_executable_file(const std::string& path);

// The name part of the sidecar file "ovix-{triple}" of this build's target.
const char* engine_target_triple();

}  // namespace ovix::engine
