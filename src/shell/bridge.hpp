#pragma once
// The page's calls, platform-neutral: who may call, where each name goes (the command table,
// the shell's platform commands after the grant check, or "Command {} not found"), the answer
// envelope, and events delivered to the page.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend.hpp"
#include "commands.hpp"
#include "config/app_config.hpp"
#include "json_args.hpp"

namespace ovix::shell {

// The document that made a call, as the web view reports it.
struct Caller {
  std::string page_uri;
  std::string window_label;
  std::string webview_label;
};

// One call's answer: the JSON text of its value, or its error text. Runs on the UI thread.
using Answer = std::function<void(Result<std::string>)>;

struct BridgeCall {
  std::string cmd;
  Json args;
};

// Reads the message the page posts: {"cmd": "<name>", "args": {...}}; args may be absent.
Result<BridgeCall> read_bridge_message(std::string_view json_text);

// The reply object the page's promise resolves with:
// {"ok":true,"value":<value>} or {"ok":false,"error":"<text>"}; never larger than the page
// reads (reply_limit.hpp).
std::string reply_envelope(const Result<std::string>& answer);

// "scheme://host[:port]" of an address, scheme and host in lower case; empty when the address
// has no host (about:blank, data:, ...).
std::string origin_of(std::string_view uri);
bool is_page_origin(std::string_view uri);

enum class Navigation { allow, refuse, open_externally };
// The view stays on the page's own origin. A link the user clicked that leads elsewhere goes to
// the system's handler when the opener's scope admits it.
Navigation decide_navigation(const config::AllowedCommandSet& grant, std::string_view uri, bool user_link_click);

// The script that delivers one event to one listener of the page.
std::string event_dispatch_script(std::string_view event, std::uint32_t listener, const Json& payload);

// Event names the page may listen to: letters, digits, "-", "/", ":", "_".
bool is_valid_event_name(std::string_view name);

// The text of the button that closed a message box, as the page receives it.
std::string message_answer(MessageButtons buttons, MessageResponse response);

// Live listeners of the page, by event name.
class EventRegistry {
 public:
  std::uint32_t listen(const std::string& event);
  void unlisten(const std::string& event, std::uint32_t id);
  std::vector<std::uint32_t> listeners(std::string_view event) const;
  void clear() { listeners_.clear(); }

 private:
  std::uint32_t next_id_ = 1;
  std::map<std::string, std::vector<std::uint32_t>, std::less<>> listeners_;
};

// Runs on the UI thread: every call arrives there and is answered there.
class ShellCore {
 public:
  ShellCore(Backend& backend, const config::AppContext& context, AppState& state);

  // Handles one call of the page; `answer` is called exactly once, on the UI thread.
  void handle_call(const Caller& caller, std::string_view cmd, Json args, Answer answer);
  // Delivers an event to every live listener of its name.
  void emit(std::string_view event, const Json& payload);
  // A new document was committed: the listeners of the old one are gone.
  void page_changed() { events_.clear(); }

  const config::AppContext& context() const { return context_; }

 private:
  void deliver(std::uint64_t call, Result<std::string> result);
  void platform_command(std::string_view name, const Json& args, Answer answer);
  Result<std::string> event_listen(const Json& args);
  Result<std::string> event_unlisten(const Json& args);
  void dialog_message(const Json& args, Answer answer);
  Result<std::string> opener_open_url(const Json& args);

  Backend& backend_;
  const config::AppContext& context_;
  AppState& state_;
  EventRegistry events_;
  std::uint64_t next_call_ = 1;
  std::map<std::uint64_t, Answer> pending_;  // calls of the command table not answered yet
};

}  // namespace ovix::shell
