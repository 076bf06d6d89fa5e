#include "engine/engine_status.hpp"

#include "engine/locator.hpp"
#include "platform/process.hpp"
#include "text.hpp"

namespace ovix::engine {
namespace {

constexpr const char* kBroken = "ovix resolved but binary missing \u2014 reinstall the kit or set OVIX_BIN";
constexpr const char* kDevOnly =
    "Dev-only engine (uv run). Buyer kits ship a bundled sidecar \u2014 rebuild/pack the Mac app, or set OVIX_BIN.";

// Starts "uv run ovix --help" in the launch's folder; true when it exits with 0.
bool uv_engine_answers(const EngineLaunch& launch) {
  platform::ProcessSpec spec = build_engine_command(launch, {"--help"});
  spec.environment = engine_environment(false, false);
  // The probe reads nothing of ours and shows nothing.
  spec.stdin_mode = platform::StreamMode::null;
  spec.stdout_mode = platform::StreamMode::null;
  spec.stderr_mode = platform::StreamMode::null;
  auto child = platform::ChildProcess::start(spec);
  if (!child) return false;
  auto output = child->communicate();
  return output && output->exit.code == 0;
}

}  // namespace

Json ovix_engine_status() {
  auto launch = resolve_engine_binary();
  if (!launch) return Json{{"ok", false}, {"tier", "missing"}, {"error", launch.error()}};
  Json status{{"via", launch->tier}, {"program", utf8_lossy(launch->program)}};
  if (launch->tier != "uv-run") {
    const bool ready = is_executable_file(launch->program);
    status["ok"] = ready;
    status["tier"] = ready ? "ready" : "broken";
    if (!ready) status["error"] = kBroken;
    return status;
  }
  const bool dev = uv_engine_answers(*launch);
  status["ok"] = false;
  status["tier"] = dev ? "dev" : "broken";
  status["error"] = dev ? kDevOnly : kBroken;
  return status;
}

}  // namespace ovix::engine
