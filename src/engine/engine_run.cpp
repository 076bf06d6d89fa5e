#include "engine/engine_run.hpp"

#include <algorithm>
#include <chrono>
#include <exception>
#include <fmt/format.h>

#include "checks/checks.hpp"
#include "engine/engine_commands.hpp"
#include "engine/locator.hpp"
#include "engine/output.hpp"
#include "platform/process.hpp"
#include "text.hpp"

namespace ovix::engine {
namespace {

constexpr const char* kTooOldHint =
    "This Ovix engine is too old for Documents Try reading (--sha). Rebuild the desktop sidecar or run from the "
    "repo with uv.";

// Far above any real answer; past them the engine (with everything it started) is stopped and the
// run answers an error that says so. Each stream is held in memory only up to its cap.
constexpr std::size_t kMaxEngineStdout = 64u << 20;
constexpr std::size_t kMaxEngineStderr = 16u << 20;
// Once the engine has exited, how long a process it left behind may keep its output streams open.
constexpr std::chrono::milliseconds kExitGrace{1500};

// The text of output bytes, taken over when they are valid UTF-8 already.
std::string take_text(std::string& bytes) {
  if (is_valid_utf8(bytes)) return std::move(bytes);
  std::string text = utf8_lossy(bytes);
  bytes = {};
  return text;
}

// What the engine's standard input carries: one line each, the passphrase first.
std::string engine_input(const RoutedRequest& routed) {
  std::string input;
  if (routed.passphrase) input += *routed.passphrase + "\n";
  if (routed.secret_value) input += *routed.secret_value + "\n";
  return input;
}

// The vault folder exactly as the engine was given it, so that its files are read back from the
// folder it wrote them to.
std::optional<std::string> routed_vault_root(const RoutedRequest& routed) {
  if (routed.argv.size() >= 2 && routed.argv[0] == "--vault-root") return routed.argv[1];
  return std::nullopt;
}

EngineResponse failed_exit(const platform::ProcessExit& exit, std::string& out, std::string& err,
                           EngineResponseMeta meta) {
  const std::string stdout_text = take_text(out);
  const std::string stderr_text = take_text(err);
  const std::string e(trim_unicode(stderr_text));
  const std::string o(trim_unicode(stdout_text));
  const std::string& detail = e.empty() ? o : e;
  std::optional<std::string> reported_stderr;
  if (!e.empty()) reported_stderr = e;

  std::string message;
  if (exit.signal) {
    meta.exit_code = -1;
    message = fmt::format("ovix ended by signal {} ({})", *exit.signal, platform::signal_name(*exit.signal));
    if (!detail.empty()) message += ": " + detail;
  } else {
    meta.exit_code = static_cast<std::int32_t>(exit.code.value_or(-1));
    if (detail.find("unrecognized arguments") != std::string::npos && detail.find("--sha") != std::string::npos) {
      message = kTooOldHint;
    } else if (!detail.empty()) {
      message = detail;
    } else {
      message = fmt::format("ovix exited {}", meta.exit_code);
    }
  }
  return engine_error_with_stderr(EngineErrorCode::ovix_exit, std::move(message), std::move(reported_stderr),
                                  std::move(meta));
}

}  // namespace

EngineResponse engine_task_failed(std::string_view what) {
  return engine_error(EngineErrorCode::task_join, fmt::format("ovix task failed: {}", what), EngineResponseMeta{});
}

std::mutex& engine_run_lock() {
  static std::mutex lock;
  return lock;
}

std::vector<std::string> collect_redaction_values(const RoutedRequest& routed) {
  std::vector<std::string> values = routed.redaction_extras;
  if (routed.passphrase) values.push_back(*routed.passphrase);
  if (routed.secret_value) values.push_back(*routed.secret_value);
  return values;
}

std::vector<std::string> strip_secret_placeholders(std::vector<std::string> values) {
  std::erase_if(values, [](const std::string& v) { return v == "<secret-value>" || v == "<passphrase>"; });
  return values;
}

std::vector<std::string> redact_argv(const std::vector<std::string>& argv, const std::vector<std::string>& values) {
  std::vector<std::string> reported;
  reported.reserve(argv.size());
  for (const auto& arg : argv) {
    const bool secret =
        std::any_of(values.begin(), values.end(), [&](const std::string& v) { return !v.empty() && v == arg; });
    reported.push_back(secret ? "<redacted>" : arg);
  }
  return reported;
}

EngineResponse run_engine(const OvixRequest& request, ConfirmStore& store) {
  std::lock_guard run_lock(engine_run_lock());
  const auto start = std::chrono::steady_clock::now();

  auto routed = route_engine_request(request);
  if (!routed) return engine_error(routed.error().code, routed.error().message, EngineResponseMeta{});
  const EngineCommand& command = *routed->command;

  EngineResponseMeta reported;
  reported.argv = redact_argv(routed->argv, strip_secret_placeholders(collect_redaction_values(*routed)));
  // The meta of an outcome known now: the time since the lock was taken.
  const auto timed = [&] {
    EngineResponseMeta meta = reported;
    const auto elapsed = std::chrono::steady_clock::now() - start;
    meta.duration_ms =
        static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
    return meta;
  };

  // A folder, a named pipe or a device (or a link to one) handed over as a file would have the
  // engine wait for ever, read without end or act on a device; it is refused by name. A file
  // reaches the engine by the canonical path that was checked, never by the name it was given:
  // a link would otherwise bring whatever it names by the time the engine opens it (a key, a
  // pipe put in its place). The files are held open until the engine has ended.
  std::vector<checks::InputFile> inputs;
  for (const std::size_t at : routed->input_file_args) {
    auto file = checks::open_input_file(routed->argv[at]);
    if (!file) return engine_error(EngineErrorCode::validation, std::move(file.error()), timed());
    inputs.push_back(std::move(*file));
  }
  if (!inputs.empty()) {
    for (std::size_t i = 0; i < inputs.size(); ++i) routed->argv[routed->input_file_args[i]] = inputs[i].canonical();
    if (auto fault = check_engine_arguments(*routed)) return engine_error(fault->code, fault->message, timed());
    reported.argv = redact_argv(routed->argv, strip_secret_placeholders(collect_redaction_values(*routed)));
  }

  if (command.gated(request.args) && !consume_confirm_token(store, request.args)) {
    return engine_error(EngineErrorCode::confirm_required, "confirmToken missing or invalid for gated command",
                        timed());
  }

  auto launch = resolve_engine_binary();
  if (!launch) return engine_error(EngineErrorCode::binary_resolve, launch.error(), timed());

  platform::ProcessSpec spec = build_engine_command(*launch, routed->argv);
  spec.environment = engine_environment(routed->passphrase.has_value(), routed->secret_value.has_value());
  // As late as the host can look: each file is still what was checked, under the path the engine
  // is given (what happens between this and the engine's own open is beyond the host's reach).
  for (const checks::InputFile& file : inputs) {
    if (auto same = checks::check_input_file_unchanged(file); !same) {
      return engine_error(EngineErrorCode::validation, std::move(same.error()), timed());
    }
  }
  auto child = platform::ChildProcess::start(spec);
  if (!child) {
    return engine_error(EngineErrorCode::spawn,
                        fmt::format("failed to spawn ovix (via {}): {}", launch->tier, child.error()), timed());
  }
  // The input is written while both outputs are drained, so an engine that prints before it
  // reads, or never reads, cannot stall the run.
  const platform::CommunicateLimits limits{kMaxEngineStdout, kMaxEngineStderr, kExitGrace};
  auto output = child->communicate(engine_input(*routed), limits);
  if (!output) return engine_error(EngineErrorCode::wait, fmt::format("wait failed: {}", output.error()), timed());
  EngineResponseMeta meta = timed();

  if (output->exit.signal || output->exit.code != 0) return failed_exit(output->exit, output->out, output->err, meta);

  const std::string out = take_text(output->out);
  Json data = command.output == EngineOutput::text ? wrap_engine_text(out) : parse_engine_stdout(out);
  if (command.after_run != nullptr) data = command.after_run(data, request, routed_vault_root(*routed));
  meta.exit_code = 0;
  return engine_success(std::move(data), std::move(meta));
}

Result<std::string> answer_engine_task(const std::function<EngineResponse()>& run) {
  EngineResponse response;
  try {
    response = run();
  } catch (const std::exception& failure) {
    response = engine_task_failed(failure.what());
  } catch (...) {
    response = engine_task_failed("unknown failure");
  }
  return write_engine_response(response);
}

Result<std::string> ovix_run(std::shared_ptr<ConfirmStore> store, OvixRequest request) {
  return answer_engine_task([&]() -> EngineResponse {
    if (!store) throw std::logic_error("no confirmation store");
    return run_engine(request, *store);
  });
}

}  // namespace ovix::engine
