#include "commands.hpp"

#include <array>

#include <fmt/format.h>

#include "engine/engine_run.hpp"
#include "engine/engine_status.hpp"
#include "engine/request.hpp"
#include "engine/response.hpp"
#include "reply_limit.hpp"
#include "services/pick_files.hpp"
#include "services/platform_ocr/platform_ocr.hpp"
#include "services/services.hpp"

namespace ovix {
namespace {

using namespace engine;
using namespace services;

using Body = Result<std::string> (*)(AppState&, const Json& args);
// A task that takes its place in line on the delivering thread, in the order of the calls; the
// body it answers then runs on the task's own thread.
using Job = std::function<Result<std::string>()>;
using Prepare = Job (*)(AppState&, const Json& args);

struct Command {
  CommandInfo info;
  Body body;
  Prepare prepare = nullptr;  // instead of `body`
};

Result<std::string> as_text_json(Result<std::string> value) {
  if (!value) return fail(std::move(value.error()));
  return Json(*value).dump();
}

Result<std::string> as_null_json(Result<void> value) {
  if (!value) return fail(std::move(value.error()));
  return std::string("null");
}

// Reads a record argument with its own reader; every reader failure becomes the "invalid args"
// text of the call.
template <class Reader>
auto read_record_arg(const Json& args, std::string_view command, std::string_view key, bool required, Reader reader)
    -> Result<std::optional<typename decltype(reader(args))::value_type>> {
  using Record = typename decltype(reader(args))::value_type;
  const Json* value = find_arg(args, key);
  if (value == nullptr || (!required && value->is_null())) {
    if (required) return fail(missing_required_key(command, key));
    return std::optional<Record>{};
  }
  auto record = reader(*value);
  if (!record) return fail(invalid_args(key, command, record.error()));
  return std::optional<Record>{std::move(*record)};
}

Result<std::string> run_ovix_run(AppState& state, const Json& args) {
  auto req = read_record_arg(args, "ovix_run", "req", true, read_ovix_request);
  if (!req) return fail(std::move(req.error()));
  return ovix_run(state.confirm_store, std::move(**req));
}

Result<std::string> run_issue_confirm_token(AppState& state, const Json&) {
  return Json(ovix_issue_confirm_token(*state.confirm_store)).dump();
}

Result<std::string> run_engine_status(AppState&, const Json&) { return ovix_engine_status().dump(); }

Result<std::string> run_pick_files(AppState& state, const Json& args) {
  auto opts = read_record_arg(args, "ovix_pick_files", "opts", false, read_pick_files_opts);
  if (!opts) return fail(std::move(opts.error()));
  auto paths = ovix_pick_files(state.host, std::move(*opts));
  if (!paths) return fail(std::move(paths.error()));
  return Json(*paths).dump();
}

Result<std::string> run_platform_ocr(AppState&, const Json& args) {
  auto ocr_args = read_record_arg(args, "ovix_platform_ocr", "args", true, read_platform_ocr_args);
  if (!ocr_args) return fail(std::move(ocr_args.error()));
  return ovix_platform_ocr(**ocr_args);
}

Result<std::string> run_preview_local_dist(AppState&, const Json& args) {
  auto path = read_required_text_arg(args, "ovix_preview_local_dist", "path");
  if (!path) return fail(std::move(path.error()));
  return as_text_json(ovix_preview_local_dist(*path));
}

Result<std::string> run_preview_stop(AppState&, const Json& args) {
  auto path = read_optional_text_arg(args, "ovix_preview_stop", "path");
  if (!path) return fail(std::move(path.error()));
  return as_null_json(ovix_preview_stop(*path));
}

template <Result<void> (*Body)(const std::string&)>
Result<std::string> run_path_or_url_command(std::string_view command, std::string_view key, const Json& args) {
  auto value = read_required_text_arg(args, command, key);
  if (!value) return fail(std::move(value.error()));
  return as_null_json(Body(*value));
}

Result<std::string> run_reveal_path(AppState&, const Json& args) {
  return run_path_or_url_command<ovix_reveal_path>("ovix_reveal_path", "path", args);
}
Result<std::string> run_open_local_url(AppState&, const Json& args) {
  return run_path_or_url_command<ovix_open_local_url>("ovix_open_local_url", "url", args);
}
Result<std::string> run_open_https_url(AppState&, const Json& args) {
  return run_path_or_url_command<ovix_open_https_url>("ovix_open_https_url", "url", args);
}
Result<std::string> run_open_research_url(AppState&, const Json& args) {
  return run_path_or_url_command<ovix_open_research_url>("ovix_open_research_url", "url", args);
}

// The status reads take turns in the order of the calls (services/status_reads.hpp): the latest
// call wins, so its place is taken before the task starts.
Job prepare_project_status(AppState& state, const Json& args) {
  const auto answer_now = [](std::string error) -> Job { return [error = std::move(error)] { return fail(error); }; };
  auto project_id = read_required_text_arg(args, "ovix_project_status", "projectId");
  if (!project_id) return answer_now(std::move(project_id.error()));
  auto vault_root = read_optional_text_arg(args, "ovix_project_status", "vaultRoot");
  if (!vault_root) return answer_now(std::move(vault_root.error()));
  auto key = status_key(*project_id, *vault_root);
  if (!key) return answer_now(std::move(key.error()));
  return [&reads = state.status_reads, read = state.status_reads.join(*key)] { return reads.answer(read); };
}

Result<std::string> run_stage_text_note(AppState&, const Json& args) {
  auto text = read_required_text_arg(args, "ovix_stage_text_note", "text");
  if (!text) return fail(std::move(text.error()));
  auto filename = read_optional_text_arg(args, "ovix_stage_text_note", "filename");
  if (!filename) return fail(std::move(filename.error()));
  return as_text_json(ovix_stage_text_note(*text, *filename));
}

// A body that fails unexpectedly, or a task that cannot start, still answers its call:
// ovix_run in its envelope, the other commands with an error text.
Result<std::string> failure_answer(std::string_view name, std::string_view what) {
  if (name == "ovix_run") {
    return write_engine_response(engine_task_failed(what));
  }
  return fail(fmt::format("{} failed: {}", name, what));
}

Result<std::string> run_guarded(const Job& job, std::string_view name) {
  try {
    return job();
  } catch (const std::exception& error) {
    return failure_answer(name, error.what());
  } catch (...) {
    return failure_answer(name, "unknown error");
  }
}

// The body of a call as one job; a command that takes its place in line first does so now, on
// the delivering thread.
Job body_of(const Command& command, AppState& state, Json args) {
  if (command.prepare == nullptr) {
    return [&state, run = command.body, args = std::move(args)] { return run(state, args); };
  }
  Job job;
  const Result<std::string> prepared = run_guarded(
      [&] {
        job = command.prepare(state, args);
        return Result<std::string>();
      },
      command.info.name);
  if (!prepared) return [prepared] { return prepared; };
  return job;
}

// The previews keep their order (a stop after a start must stop what that start began), and so
// do the openers and the note staging; a token needs no order, the page awaits it before using
// it. The status reads (the vault scan and the engine probe, which starts a process) run as
// tasks, so that a large tree never holds a token, an opener, a preview or a note up; the vault
// scans then take turns and share their answers (services/status_reads.hpp).
constexpr std::array<Command, 13> kCommands{{
    {{"ovix_run", RunsOn::task}, run_ovix_run},
    {{"ovix_issue_confirm_token", RunsOn::here}, run_issue_confirm_token},
    {{"ovix_engine_status", RunsOn::task}, run_engine_status},
    {{"ovix_pick_files", RunsOn::task}, run_pick_files},
    {{"ovix_platform_ocr", RunsOn::task}, run_platform_ocr},
    {{"ovix_preview_local_dist", RunsOn::serial}, run_preview_local_dist},
    {{"ovix_preview_stop", RunsOn::serial, true}, run_preview_stop},
    {{"ovix_reveal_path", RunsOn::serial}, run_reveal_path},
    {{"ovix_open_local_url", RunsOn::serial}, run_open_local_url},
    {{"ovix_open_https_url", RunsOn::serial}, run_open_https_url},
    {{"ovix_open_research_url", RunsOn::serial}, run_open_research_url},
    {{"ovix_project_status", RunsOn::task}, nullptr, prepare_project_status},
    {{"ovix_stage_text_note", RunsOn::serial}, run_stage_text_note},
}};

constexpr std::array<CommandInfo, 13> kCommandInfos = [] {
  std::array<CommandInfo, 13> infos{};
  for (std::size_t i = 0; i < kCommands.size(); ++i) infos[i] = kCommands[i].info;
  return infos;
}();

}  // namespace

std::span<const CommandInfo> command_table() { return kCommandInfos; }

bool invoke_handler(AppState& state, std::string_view name, Json args, const Reply& reply) {
  const Command* command = nullptr;
  for (const auto& candidate : kCommands) {
    if (candidate.info.name == name) {
      command = &candidate;
      break;
    }
  }
  if (command == nullptr) return false;

  const CommandInfo& info = command->info;
  std::function<void()> job = [body = body_of(*command, state, std::move(args)), reply, name = info.name] {
    reply(within_reply_limit(run_guarded(body, name)));
  };
  switch (info.runs_on) {
    case RunsOn::here: job(); break;
    case RunsOn::serial:
      if (!info.quick || !state.serial.run_here_if_idle(job)) state.serial.post(std::move(job));
      break;
    case RunsOn::task:
      if (!state.tasks.spawn(std::move(job))) reply(failure_answer(info.name, "unable to start task"));
      break;
  }
  return true;
}

}  // namespace ovix
