#pragma once
// Which platform commands the page may call: the default sets of the shell's core groups and of
// the dialog, opener, process and updater plugins, resolved at build time into one grant.
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "result.hpp"

namespace ovix::config {

// "local": a page of the application itself, served by the shell; "remote": any other address.
enum class ExecutionContext { local, remote };

struct GrantedCommand {
  ExecutionContext context = ExecutionContext::local;
  std::vector<std::string> windows;   // window label patterns
  std::vector<std::string> webviews;  // web-view label patterns
};

struct UrlScope {
  std::vector<std::string> allow;  // url patterns, "*" = any run of characters
  std::vector<std::string> deny;
};

struct AllowedCommandSet {
  using Key = std::pair<std::string, ExecutionContext>;  // "plugin:group|command", context
  std::map<Key, std::vector<GrantedCommand>> allowed;
  std::map<Key, std::vector<GrantedCommand>> denied;
  std::map<std::string, UrlScope> group_scopes;  // by group name
};

// One group of the grant with its commands, in the order of the group's default set.
struct GrantGroup {
  std::string_view group;
  std::span<const std::string_view> commands;
};
std::span<const GrantGroup> granted_groups();

// The full name of a platform command: "plugin:" + group + "|" + command.
std::string platform_command_name(std::string_view group, std::string_view command);

AllowedCommandSet resolve_grant();

// "*" stands for any run of characters; everything else matches itself.
bool wildcard_match(std::string_view pattern, std::string_view text);

// The access check of one platform command. Fails with "Command {} not allowed by ACL".
Result<void> check_platform_command(const AllowedCommandSet& grant, std::string_view name, ExecutionContext context,
                                    std::string_view window_label, std::string_view webview_label);

// The opener's URL scope. Fails with "Not allowed to open url {}{}" (address, then " with {}"
// naming the program when one was asked for: the scope allows only the default handler).
Result<void> check_opener_url(const AllowedCommandSet& grant, std::string_view url,
                              const std::optional<std::string>& with);

}  // namespace ovix::config
