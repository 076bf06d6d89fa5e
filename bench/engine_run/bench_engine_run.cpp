// What the engine bridge adds to one engine run. Alternates two measurements, each started
// the same number of times:
//   direct  the fake engine started and waited for with the process layer alone;
//   bridge  one ovix_run call through the command table (dispatch, task thread, routing,
//           locating, environment, start, wait, output, response text) of the same program.
// Prints the medians, their difference and their ratio. The goal: the bridge adds under 2 ms, or
// under 1.3x, whichever is larger.
//
// Usage: ovix-bench-engine-run [runs] [fake engine path]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <vector>

#include "commands.hpp"
#include "platform/process.hpp"

namespace {

using Clock = std::chrono::steady_clock;

class NoDialogs final : public ovix::DesktopHost {
 public:
  ovix::Result<std::optional<std::vector<std::string>>> pick_files(const std::string&,
                                                                   const std::vector<ovix::PickFilesFilter>&) override {
    return ovix::fail("no dialogs in the benchmark");
  }
};

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

double run_direct(const std::string& program) {
  const auto start = Clock::now();
  ovix::platform::ProcessSpec spec;
  spec.program = program;
  spec.args = {"project", "list", "--json"};
  spec.environment = ovix::platform::current_environment();
  auto child = ovix::platform::ChildProcess::start(spec);
  if (!child) {
    std::fprintf(stderr, "start failed: %s\n", child.error().c_str());
    std::exit(1);
  }
  auto output = child->communicate();
  if (!output || output->exit.code != 0) {
    std::fprintf(stderr, "direct run failed\n");
    std::exit(1);
  }
  return ms_since(start);
}

double run_bridge(ovix::AppState& state) {
  const auto start = Clock::now();
  std::promise<ovix::Result<std::string>> answered;
  auto answer = answered.get_future();
  ovix::invoke_handler(state, "ovix_run", ovix::Json{{"req", {{"cmd", "project.list"}}}},
                       [&answered](ovix::Result<std::string> result) { answered.set_value(std::move(result)); });
  const auto result = answer.get();
  const double elapsed = ms_since(start);
  if (!result || result->find("\"ok\":true") == std::string::npos) {
    std::fprintf(stderr, "bridge run failed: %s\n", result ? result->c_str() : result.error().c_str());
    std::exit(1);
  }
  return elapsed;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  const std::string program = argc > 2 ? argv[2] : std::string(OVIX_BUILD_DIR) + "/ovix-fake-engine";
  ::setenv("OVIX_BIN", program.c_str(), 1);
  ::setenv("OVIX_FAKE_STDOUT", "[]", 1);
  ::unsetenv("OVIX_FAKE_RECORD_DIR");

  NoDialogs host;
  ovix::AppState state(host);
  for (int i = 0; i < 10; ++i) {  // warm the caches of both roads
    run_direct(program);
    run_bridge(state);
  }
  std::vector<double> direct, bridge;
  for (int i = 0; i < runs; ++i) {
    direct.push_back(run_direct(program));
    bridge.push_back(run_bridge(state));
  }
  const double d = median(direct), b = median(bridge);
  const double added = b - d, ratio = b / d;
  const bool met = added < 2.0 || ratio < 1.3;
  std::printf(
      "runs %d\ndirect median %.3f ms\nbridge median %.3f ms\nadded %.3f ms\nratio %.3f\ngoal (added < 2 ms or ratio < 1.3): %s\n",
      runs, d, b, added, ratio, met ? "met" : "NOT met");
  return met ? 0 : 1;
}
