// Test driver: links the real command table and dispatcher, without a window.
//
// Input: one JSON object per line, {"id": any, "cmd": "name", "args": {...}}.
// Output: one line per answer, {"id": ..., "ok": true, "value": ...} or
// {"id": ..., "ok": false, "error": "..."}. Task answers may come out of order. The program
// ends when standard input is closed and every call has been answered.
//
// The file dialog of this process is scripted by OVIX_INVOKE_PICK_FILES: a JSON array of paths
// is what the user chose, JSON null means the user cancelled; unset, the dialog is unavailable.
// Each dialog request is written to standard error as one line: "pick_files " + JSON.
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>

#include "commands.hpp"
#include "json_args.hpp"

namespace {

using ovix::Json;

class ScriptedHost final : public ovix::DesktopHost {
 public:
  ovix::Result<std::optional<std::vector<std::string>>> pick_files(
      const std::string& title, const std::vector<ovix::PickFilesFilter>& filters) override {
    Json request{{"title", title}, {"filters", Json::array()}};
    for (const auto& filter : filters)
      request["filters"].push_back({{"name", filter.name}, {"extensions", filter.extensions}});
    std::fprintf(stderr, "pick_files %s\n", request.dump().c_str());
    const char* script = std::getenv("OVIX_INVOKE_PICK_FILES");
    if (script == nullptr) return ovix::fail("no file dialog in this process");
    Json chosen = Json::parse(script, nullptr, false);
    if (chosen.is_null()) return std::optional<std::vector<std::string>>{};
    if (!chosen.is_array()) return ovix::fail("OVIX_INVOKE_PICK_FILES is not a JSON array or null");
    return std::optional<std::vector<std::string>>{chosen.get<std::vector<std::string>>()};
  }
};

std::mutex out_mutex;
std::condition_variable all_answered;
std::size_t pending = 0;

void write_answer(const Json& id, const ovix::Result<std::string>& answer) {
  // The value is copied as the command wrote it, so that records keep their field order.
  std::string line = "{\"id\":" + id.dump() + ",";
  if (answer) {
    line += "\"ok\":true,\"value\":" + *answer + "}";
  } else {
    line += "\"ok\":false,\"error\":" + Json(answer.error()).dump(-1, ' ', false, Json::error_handler_t::replace) + "}";
  }
  std::lock_guard lock(out_mutex);
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace

// An exception that escapes ends the driver, as it should: its caller sees the lost answers.
// NOLINTNEXTLINE(bugprone-exception-escape)
int main() {
  ScriptedHost host;
  ovix::AppState state(host);
  std::string line;
  while (std::getline(std::cin, line)) {
    if (line.empty()) continue;
    ovix::ParsedJson parsed = ovix::parse_json_text(line);
    Json call = std::move(parsed.value);
    if (!call.is_object() || !call.contains("cmd") || !call["cmd"].is_string() || parsed.too_deep) {
      const Json id = call.is_object() && call.contains("id") ? call["id"] : Json();
      write_answer(id,
                   ovix::fail(parsed.too_deep ? "invalid call line: " + ovix::too_deep_text() : "invalid call line"));
      continue;
    }
    Json id = call.value("id", Json());
    const std::string name = call["cmd"].get<std::string>();
    Json args = call.contains("args") ? call["args"] : Json::object();
    {
      std::lock_guard lock(out_mutex);
      ++pending;
    }
    const bool handled = ovix::invoke_handler(state, name, std::move(args), [id](ovix::Result<std::string> answer) {
      write_answer(id, answer);
      std::lock_guard lock(out_mutex);
      if (--pending == 0) all_answered.notify_all();
    });
    if (!handled) {
      write_answer(id, ovix::fail(ovix::command_not_found(name)));
      std::lock_guard lock(out_mutex);
      if (--pending == 0) all_answered.notify_all();
    }
  }
  std::unique_lock lock(out_mutex);
  all_answered.wait(lock, [] { return pending == 0; });
  return 0;
}
