// The grant of platform commands and its checks.
#include <gtest/gtest.h>

#include <map>

#include "config/grant.hpp"

using namespace ovix::config;

TEST(ShellGrant, HoldsTheDefaultSetsOfEveryGroup) {
  const std::map<std::string, std::size_t> expected = {
      {"app", 8},     {"event", 4},   {"image", 5},  {"menu", 22},  {"path", 8},    {"resources", 1}, {"tray", 12},
      {"webview", 4}, {"window", 28}, {"dialog", 3}, {"opener", 2}, {"process", 2}, {"updater", 4}};
  std::map<std::string, std::size_t> counted;
  for (const auto& group : granted_groups()) counted[std::string(group.group)] = group.commands.size();
  EXPECT_EQ(counted, expected);

  const AllowedCommandSet grant = resolve_grant();
  EXPECT_EQ(grant.allowed.size(), 103u);
  EXPECT_TRUE(grant.denied.empty());
  for (const auto& [key, entries] : grant.allowed) {
    EXPECT_TRUE(key.first.starts_with("plugin:")) << key.first;
    EXPECT_EQ(key.second, ExecutionContext::local) << key.first;
    ASSERT_EQ(entries.size(), 1u) << key.first;
    EXPECT_EQ(entries[0].windows, std::vector<std::string>{"main"}) << key.first;
    EXPECT_TRUE(entries[0].webviews.empty()) << key.first;
  }
  ASSERT_TRUE(grant.group_scopes.contains("opener"));
  EXPECT_EQ(grant.group_scopes.at("opener").allow,
            (std::vector<std::string>{"mailto:*", "tel:*", "http://*", "https://*"}));
}

TEST(ShellGrant, AccessCheck) {
  const AllowedCommandSet grant = resolve_grant();
  struct Case {
    std::string name;
    ExecutionContext context;
    std::string window;
    bool admitted;
  };
  const std::vector<Case> cases = {
      {"plugin:dialog|message", ExecutionContext::local, "main", true},
      {"plugin:event|listen", ExecutionContext::local, "main", true},
      {"plugin:event|unlisten", ExecutionContext::local, "main", true},
      {"plugin:opener|open_url", ExecutionContext::local, "main", true},
      {"plugin:process|restart", ExecutionContext::local, "main", true},
      {"plugin:updater|check", ExecutionContext::local, "main", true},
      {"plugin:window|title", ExecutionContext::local, "main", true},
      {"plugin:window|set_title", ExecutionContext::local, "main", false},
      {"plugin:window|close", ExecutionContext::local, "main", false},
      {"plugin:webview|create_webview_window", ExecutionContext::local, "main", false},
      {"plugin:dialog|confirm", ExecutionContext::local, "main", false},
      {"plugin:dialog|ask", ExecutionContext::local, "main", false},
      {"plugin:opener|open_path", ExecutionContext::local, "main", false},
      {"plugin:app|default_window_icon", ExecutionContext::local, "main", false},
      {"plugin:dialog|message", ExecutionContext::remote, "main", false},  // no remote page may call
      {"plugin:dialog|message", ExecutionContext::local, "other", false},  // only the window "main"
      {"plugin:dialog|message", ExecutionContext::local, "main2", false},
      {"plugin:core:dialog|message", ExecutionContext::local, "main", false},
      {"plugin:DIALOG|message", ExecutionContext::local, "main", false},
  };
  for (const auto& c : cases) {
    const auto checked = check_platform_command(grant, c.name, c.context, c.window, c.window);
    EXPECT_EQ(checked.has_value(), c.admitted) << c.name << " in " << c.window;
    if (!c.admitted && !checked) {
      EXPECT_EQ(checked.error(), "Command " + c.name + " not allowed by ACL");
    }
  }
}

TEST(ShellGrant, OpenerUrlScope) {
  const AllowedCommandSet grant = resolve_grant();
  for (const std::string url :
       {"https://ovix.app/guides/x", "http://example.org", "mailto:someone@example.org", "tel:+390612345"}) {
    EXPECT_TRUE(check_opener_url(grant, url, std::nullopt)) << url;
  }
  for (const std::string url : {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.org", "",
                                "ovix://localhost/", "data:text/html,x", " https://example.org", "mailto"}) {
    const auto checked = check_opener_url(grant, url, std::nullopt);
    ASSERT_FALSE(checked) << url;
    EXPECT_EQ(checked.error(), "Not allowed to open url " + url);
  }
  // The default handler only: a named program is outside the scope.
  const auto with = check_opener_url(grant, "https://example.org", std::string("firefox"));
  ASSERT_FALSE(with);
  EXPECT_EQ(with.error(), "Not allowed to open url https://example.org with firefox");
}

TEST(ShellGrant, WildcardPatterns) {
  struct Case {
    std::string pattern, text;
    bool match;
  };
  const std::vector<Case> cases = {
      {"main", "main", true},
      {"main", "mai", false},
      {"main", "mainx", false},
      {"*", "", true},
      {"https://*", "https://", true},
      {"https://*", "http://x", false},
      {"a*b*c", "aXbYc", true},
      {"a*b*c", "aXbY", false},
      {"*.js", "x.j.js", true},
      {"a**", "a", true},
      {"*a", "bbba", true},
      {"*a", "bbab", false},
  };
  for (const auto& c : cases) EXPECT_EQ(wildcard_match(c.pattern, c.text), c.match) << c.pattern << " ~ " << c.text;
}
