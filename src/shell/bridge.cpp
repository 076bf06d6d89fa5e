#include "bridge.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <thread>

#include <fmt/format.h>

#include "reply_limit.hpp"
#include "text.hpp"

namespace ovix::shell {
namespace {

constexpr std::string_view kPluginPrefix = "plugin:";

template <class Enum, std::size_t N>
Result<std::optional<Enum>> read_variant(const Json& args, std::string_view command, std::string_view key,
                                         const std::array<std::pair<std::string_view, Enum>, N>& variants) {
  auto text = read_optional_text_arg(args, command, key);
  if (!text) return fail(std::move(text.error()));
  if (!*text) return std::optional<Enum>{};
  std::string expected;
  for (const auto& [name, value] : variants) {
    if (name == **text) return std::optional<Enum>{value};
    expected += fmt::format("{}`{}`", expected.empty() ? "" : ", ", name);
  }
  return fail(invalid_args(key, command, fmt::format("unknown variant `{}`, expected one of {}", **text, expected)));
}

Result<std::uint32_t> read_listener_id(const Json& args, std::string_view command, std::string_view key) {
  const Json* value = find_arg(args, key);
  if (value == nullptr) return fail(missing_required_key(command, key));
  if (value->is_number_integer()) {
    const bool in_range = value->is_number_unsigned()
                              ? value->get<std::uint64_t>() <= std::numeric_limits<std::uint32_t>::max()
                              : value->get<std::int64_t>() >= 0 &&
                                    value->get<std::int64_t>() <= std::numeric_limits<std::uint32_t>::max();
    if (in_range) return static_cast<std::uint32_t>(value->get<std::int64_t>());
    return fail(invalid_args(key, command, fmt::format("invalid value: integer `{}`, expected u32", value->dump())));
  }
  return fail(invalid_args(key, command, invalid_type(*value, "u32")));
}

}  // namespace

Result<BridgeCall> read_bridge_message(std::string_view json_text) {
  ParsedJson parsed = parse_json_text(json_text);
  if (parsed.too_deep) return fail("invalid IPC message: " + too_deep_text());
  Json& message = parsed.value;
  if (!message.is_object() || !message.contains("cmd") || !message["cmd"].is_string()) {
    return fail("invalid IPC message: expected an object with a `cmd` text");
  }
  BridgeCall call{message["cmd"].get<std::string>(), Json::object()};
  if (auto args = message.find("args"); args != message.end() && !args->is_null()) call.args = std::move(*args);
  return call;
}

std::string reply_envelope(const Result<std::string>& answer) {
  const auto error_reply = [](const std::string& error) {
    return std::string(kReplyErrorHead) + Json(error).dump(-1, ' ', false, Json::error_handler_t::replace) +
           std::string(kReplyTail);
  };
  // The command table bounds its own answers; this bounds every other reply too (the platform
  // commands echo what the page sent).
  if (auto refused = reply_refusal(answer)) return error_reply(*refused);
  if (!answer) return error_reply(answer.error());
  std::string reply(kReplyValueHead);
  reply.reserve(kReplyValueHead.size() + answer->size() + kReplyTail.size());
  reply += *answer;
  reply += kReplyTail;
  return reply;
}

std::string origin_of(std::string_view uri) {
  const auto colon = uri.find(':');
  if (colon == std::string_view::npos || colon == 0 || uri.substr(colon + 1, 2) != "//") return {};
  const auto scheme = uri.substr(0, colon);
  auto authority = uri.substr(colon + 3);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
  if (authority.empty()) return {};
  return ascii_lower(scheme) + "://" + ascii_lower(authority);
}

bool is_page_origin(std::string_view uri) { return origin_of(uri) == config::kPageOrigin; }

Navigation decide_navigation(const config::AllowedCommandSet& grant, std::string_view uri, bool user_link_click) {
  if (is_page_origin(uri)) return Navigation::allow;
  if (user_link_click && config::check_opener_url(grant, uri, std::nullopt)) return Navigation::open_externally;
  return Navigation::refuse;
}

std::string event_dispatch_script(std::string_view event, std::uint32_t listener, const Json& payload) {
  // ensure_ascii keeps the text a valid script whatever the payload holds.
  const auto json = [](const Json& value) { return value.dump(-1, ' ', true, Json::error_handler_t::replace); };
  return fmt::format(
      "window.dispatchEvent(new CustomEvent(\"ovix-shell:event\", {{detail: {{event: {}, id: {}, payload: {}}}}}))",
      json(Json(std::string(event))), listener, json(payload));
}

bool is_valid_event_name(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return is_ascii_letter(c) || is_ascii_digit(c) || c == '-' || c == '/' || c == ':' || c == '_';
  });
}

std::string message_answer(MessageButtons buttons, MessageResponse response) {
  switch (response) {
    case MessageResponse::ok: return "Ok";
    case MessageResponse::cancel: return "Cancel";
    case MessageResponse::yes: return "Yes";
    case MessageResponse::no: return "No";
    case MessageResponse::closed: break;
  }
  switch (buttons) {
    case MessageButtons::yes_no: return "No";
    case MessageButtons::ok_cancel: return "Cancel";
    case MessageButtons::ok: break;
  }
  return "Ok";
}

std::uint32_t EventRegistry::listen(const std::string& event) {
  const std::uint32_t id = next_id_++;
  listeners_[event].push_back(id);
  return id;
}

void EventRegistry::unlisten(const std::string& event, std::uint32_t id) {
  auto found = listeners_.find(event);
  if (found == listeners_.end()) return;
  std::erase(found->second, id);
  if (found->second.empty()) listeners_.erase(found);
}

std::vector<std::uint32_t> EventRegistry::listeners(std::string_view event) const {
  auto found = listeners_.find(event);
  return found == listeners_.end() ? std::vector<std::uint32_t>{} : found->second;
}

ShellCore::ShellCore(Backend& backend, const config::AppContext& context, AppState& state)
    : backend_(backend), context_(context), state_(state) {}

void ShellCore::handle_call(const Caller& caller, std::string_view cmd, Json args, Answer answer) {
  // Only the application's own page may call anything; it is the one "local" context.
  if (!is_page_origin(caller.page_uri)) {
    answer(fail(fmt::format("Command {} not allowed by ACL", cmd)));
    return;
  }
  if (cmd.starts_with(kPluginPrefix)) {
    if (auto allowed = config::check_platform_command(context_.grant, cmd, config::ExecutionContext::local,
                                                      caller.window_label, caller.webview_label);
        !allowed) {
      answer(fail(std::move(allowed.error())));
      return;
    }
    platform_command(cmd, args, std::move(answer));
    return;
  }
  // Most application commands answer from worker threads. The answer (which holds the web view's
  // objects) stays here on the UI thread; the worker only carries the call's number back. A body
  // that ran here, on the UI thread, is answered at once.
  const std::uint64_t call = next_call_++;
  pending_.emplace(call, std::move(answer));
  const auto ui_thread = std::this_thread::get_id();
  const bool handled =
      invoke_handler(state_, cmd, std::move(args), [this, call, ui_thread](Result<std::string> result) {
        if (std::this_thread::get_id() == ui_thread) return deliver(call, std::move(result));
        backend_.post_to_ui([this, call, result = std::move(result)]() mutable { deliver(call, std::move(result)); });
      });
  if (!handled) deliver(call, fail(command_not_found(cmd)));
}

void ShellCore::deliver(std::uint64_t call, Result<std::string> result) {
  auto found = pending_.find(call);
  if (found == pending_.end()) return;
  Answer answer = std::move(found->second);
  pending_.erase(found);
  answer(std::move(result));
}

void ShellCore::emit(std::string_view event, const Json& payload) {
  for (const auto id : events_.listeners(event)) backend_.evaluate_script(event_dispatch_script(event, id, payload));
}

void ShellCore::platform_command(std::string_view name, const Json& args, Answer answer) {
  if (name == "plugin:event|listen") return answer(event_listen(args));
  if (name == "plugin:event|unlisten") return answer(event_unlisten(args));
  if (name == "plugin:opener|open_url") return answer(opener_open_url(args));
  if (name == "plugin:dialog|message") return dialog_message(args, std::move(answer));
  // Granted, but not offered by this shell: the page does not use it.
  answer(fail(fmt::format("command {} is not available in this shell", name)));
}

Result<std::string> ShellCore::event_listen(const Json& args) {
  auto event = read_required_text_arg(args, "listen", "event");
  if (!event) return fail(std::move(event.error()));
  if (!is_valid_event_name(*event)) return fail("only alphanumeric, '-', '/', ':', '_' permitted for event names");
  return std::to_string(events_.listen(*event));
}

Result<std::string> ShellCore::event_unlisten(const Json& args) {
  auto event = read_required_text_arg(args, "unlisten", "event");
  if (!event) return fail(std::move(event.error()));
  auto id = read_listener_id(args, "unlisten", "eventId");
  if (!id) return fail(std::move(id.error()));
  events_.unlisten(*event, *id);
  return std::string("null");
}

void ShellCore::dialog_message(const Json& args, Answer answer) {
  static constexpr std::array<std::pair<std::string_view, MessageKind>, 3> kKinds{
      {{"info", MessageKind::info}, {"warning", MessageKind::warning}, {"error", MessageKind::error}}};
  static constexpr std::array<std::pair<std::string_view, MessageButtons>, 3> kButtons{
      {{"Ok", MessageButtons::ok}, {"OkCancel", MessageButtons::ok_cancel}, {"YesNo", MessageButtons::yes_no}}};
  auto message = read_required_text_arg(args, "message", "message");
  if (!message) return answer(fail(std::move(message.error())));
  auto title = read_optional_text_arg(args, "message", "title");
  if (!title) return answer(fail(std::move(title.error())));
  auto kind = read_variant(args, "message", "kind", kKinds);
  if (!kind) return answer(fail(std::move(kind.error())));
  auto buttons = read_variant(args, "message", "buttons", kButtons);
  if (!buttons) return answer(fail(std::move(buttons.error())));

  MessageBox box{title->value_or(context_.package.name), std::move(*message), kind->value_or(MessageKind::info),
                 buttons->value_or(MessageButtons::ok)};
  backend_.show_message_box(box, [answer = std::move(answer), buttons = box.buttons](MessageResponse response) {
    answer(Json(message_answer(buttons, response)).dump());
  });
}

Result<std::string> ShellCore::opener_open_url(const Json& args) {
  auto url = read_required_text_arg(args, "open_url", "url");
  if (!url) return fail(std::move(url.error()));
  auto with = read_optional_text_arg(args, "open_url", "with");
  if (!with) return fail(std::move(with.error()));
  if (auto allowed = config::check_opener_url(context_.grant, *url, *with); !allowed)
    return fail(std::move(allowed.error()));
  if (auto opened = backend_.open_uri(*url); !opened) return fail(std::move(opened.error()));
  return std::string("null");
}

}  // namespace ovix::shell
