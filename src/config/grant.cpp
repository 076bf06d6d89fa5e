#include "config/grant.hpp"

#include <array>

#include <fmt/format.h>

namespace ovix::config {
namespace {

using namespace std::string_view_literals;

constexpr std::array kApp{"version"sv,         "name"sv,
                          "shell_version"sv,   "identifier"sv,
                          "bundle_type"sv,     "register_listener"sv,
                          "remove_listener"sv, "supports_multiple_windows"sv};
constexpr std::array kEvent{"listen"sv, "unlisten"sv, "emit"sv, "emit_to"sv};
constexpr std::array kImage{"new"sv, "from_bytes"sv, "from_path"sv, "rgba"sv, "size"sv};
constexpr std::array kMenu{"new"sv,
                           "append"sv,
                           "prepend"sv,
                           "insert"sv,
                           "remove"sv,
                           "remove_at"sv,
                           "items"sv,
                           "get"sv,
                           "popup"sv,
                           "create_default"sv,
                           "set_as_app_menu"sv,
                           "set_as_window_menu"sv,
                           "text"sv,
                           "set_text"sv,
                           "is_enabled"sv,
                           "set_enabled"sv,
                           "set_accelerator"sv,
                           "set_as_windows_menu_for_nsapp"sv,
                           "set_as_help_menu_for_nsapp"sv,
                           "is_checked"sv,
                           "set_checked"sv,
                           "set_icon"sv};
constexpr std::array kPath{"resolve_directory"sv, "resolve"sv, "normalize"sv, "join"sv,
                           "dirname"sv,           "extname"sv, "basename"sv,  "is_absolute"sv};
constexpr std::array kResources{"close"sv};
constexpr std::array kTray{"new"sv,
                           "get_by_id"sv,
                           "remove_by_id"sv,
                           "set_icon"sv,
                           "set_menu"sv,
                           "set_tooltip"sv,
                           "set_title"sv,
                           "set_visible"sv,
                           "set_temp_dir_path"sv,
                           "set_icon_as_template"sv,
                           "set_icon_with_as_template"sv,
                           "set_show_menu_on_left_click"sv};
constexpr std::array kWebview{"get_all_webviews"sv, "webview_position"sv, "webview_size"sv,
                              "internal_toggle_devtools"sv};
constexpr std::array kWindow{"get_all_windows"sv,    "scale_factor"sv,
                             "inner_position"sv,     "outer_position"sv,
                             "inner_size"sv,         "outer_size"sv,
                             "is_fullscreen"sv,      "is_minimized"sv,
                             "is_maximized"sv,       "is_focused"sv,
                             "is_decorated"sv,       "is_resizable"sv,
                             "is_maximizable"sv,     "is_minimizable"sv,
                             "is_closable"sv,        "is_visible"sv,
                             "is_enabled"sv,         "title"sv,
                             "current_monitor"sv,    "primary_monitor"sv,
                             "monitor_from_point"sv, "available_monitors"sv,
                             "cursor_position"sv,    "theme"sv,
                             "is_always_on_top"sv,   "activity_name"sv,
                             "scene_identifier"sv,   "internal_toggle_maximize"sv};
constexpr std::array kDialog{"message"sv, "save"sv, "open"sv};
constexpr std::array kOpener{"open_url"sv, "reveal_item_in_dir"sv};
constexpr std::array kProcess{"exit"sv, "restart"sv};
constexpr std::array kUpdater{"check"sv, "download"sv, "install"sv, "download_and_install"sv};

const std::array<GrantGroup, 13> kGroups{{
    {"app", kApp},
    {"event", kEvent},
    {"image", kImage},
    {"menu", kMenu},
    {"path", kPath},
    {"resources", kResources},
    {"tray", kTray},
    {"webview", kWebview},
    {"window", kWindow},
    {"dialog", kDialog},
    {"opener", kOpener},
    {"process", kProcess},
    {"updater", kUpdater},
}};

constexpr std::string_view kMainWindow = "main";

bool any_matches(const std::vector<std::string>& patterns, std::string_view label) {
  for (const auto& pattern : patterns) {
    if (wildcard_match(pattern, label)) return true;
  }
  return false;
}

bool admits(const std::vector<GrantedCommand>& entries, std::string_view window, std::string_view webview) {
  for (const auto& entry : entries) {
    if (any_matches(entry.windows, window) || any_matches(entry.webviews, webview)) return true;
  }
  return false;
}

}  // namespace

std::span<const GrantGroup> granted_groups() { return kGroups; }

std::string platform_command_name(std::string_view group, std::string_view command) {
  return fmt::format("plugin:{}|{}", group, command);
}

AllowedCommandSet resolve_grant() {
  AllowedCommandSet grant;
  for (const auto& group : kGroups) {
    for (const auto command : group.commands) {
      grant.allowed[{platform_command_name(group.group, command), ExecutionContext::local}] = {
          GrantedCommand{ExecutionContext::local, {std::string(kMainWindow)}, {}}};
    }
  }
  grant.group_scopes["opener"] = UrlScope{{"mailto:*", "tel:*", "http://*", "https://*"}, {}};
  return grant;
}

bool wildcard_match(std::string_view pattern, std::string_view text) {
  // Greedy matching with backtracking to the last star: linear in practice, no recursion.
  std::size_t p = 0, t = 0;
  std::size_t star = std::string_view::npos, resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

Result<void> check_platform_command(const AllowedCommandSet& grant, std::string_view name, ExecutionContext context,
                                    std::string_view window_label, std::string_view webview_label) {
  const AllowedCommandSet::Key key{std::string(name), context};
  const auto refused = [&] { return fail(fmt::format("Command {} not allowed by ACL", name)); };
  if (auto denied = grant.denied.find(key);
      denied != grant.denied.end() && admits(denied->second, window_label, webview_label)) {
    return refused();
  }
  auto allowed = grant.allowed.find(key);
  if (allowed == grant.allowed.end() || !admits(allowed->second, window_label, webview_label)) return refused();
  return {};
}

Result<void> check_opener_url(const AllowedCommandSet& grant, std::string_view url,
                              const std::optional<std::string>& with) {
  const auto refused = [&] {
    return fail(fmt::format("Not allowed to open url {}{}", url, with ? fmt::format(" with {}", *with) : ""));
  };
  auto scope = grant.group_scopes.find("opener");
  if (scope == grant.group_scopes.end() || with) return refused();
  for (const auto& pattern : scope->second.deny) {
    if (wildcard_match(pattern, url)) return refused();
  }
  for (const auto& pattern : scope->second.allow) {
    if (wildcard_match(pattern, url)) return {};
  }
  return refused();
}

}  // namespace ovix::config
