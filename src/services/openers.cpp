// The openers: allow-listed web addresses to the default browser, paths to the file manager.
#include <glib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fmt/format.h>
#include <vector>

#include "checks/checks.hpp"
#include "platform/desktop.hpp"
#include "platform/glib_handle.hpp"
#include "services/open_allowlists.hpp"
#include "services/services.hpp"
#include "text.hpp"

namespace ovix::services {
namespace {

// Full Unicode lower-casing; every check works on this form, every message shows the original.
std::string lower_case(const std::string& text) {
  const std::string valid = is_valid_utf8(text) ? text : utf8_lossy(text);
  const platform::GCharPtr lowered(g_utf8_strdown(valid.c_str(), static_cast<gssize>(valid.size())));
  return lowered.get();
}

// A raw control character (NUL, tab, line end, ...) has no place in an address that is opened.
bool has_control_character(std::string_view url) {
  return std::any_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

bool is_host_char(char c) { return is_ascii_lower(c) || is_ascii_digit(c) || c == '.' || c == '-'; }

bool host_within(std::string_view host, std::string_view domain) {
  if (host == domain) return true;
  return host.size() > domain.size() && host.ends_with(domain) && host[host.size() - domain.size() - 1] == '.';
}

// The host that a browser opens for an https address, lower case. The authority ends at the
// first "/", "?" or "#"; user information, a port, a backslash or a control character anywhere,
// or any character a plain host name cannot hold is refused, so the compared host is always
// the opened one.
Result<std::string> https_url_host(const std::string& url) {
  const std::string lower = lower_case(url);
  constexpr std::string_view kScheme = "https://";
  if (!lower.starts_with(kScheme)) return fail(fmt::format("only https:// URLs allowed, got: {}", url));
  const std::string_view rest = std::string_view(lower).substr(kScheme.size());
  const std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
  const bool plain = !host.empty() && std::all_of(host.begin(), host.end(), is_host_char);
  if (!plain || lower.find('\\') != std::string::npos || has_control_character(url)) {
    return fail(fmt::format("invalid https host: {}", url));
  }
  return std::string(host);
}

const std::vector<std::string>& research_host_list() {
  static const std::vector<std::string> hosts = [] {
    const Json parsed = Json::parse(kResearchHttpsHostsJson, nullptr, false);
    if (parsed.is_discarded()) {
      std::fputs("research_https_hosts.json parse\n", stderr);
      std::abort();
    }
    std::vector<std::string> list;
    const auto found = parsed.find("hosts");
    if (found == parsed.end() || !found->is_array()) return list;
    for (const auto& entry : *found) {
      if (!entry.is_string()) continue;
      std::string host = lower_case(std::string(trim_unicode(entry.get<std::string>())));
      if (!host.empty()) list.push_back(std::move(host));
    }
    return list;
  }();
  return hosts;
}

// http://127.0.0.1 or http://localhost, then a port, a path, or both, and nothing else before
// the path.
bool is_local_preview_address(const std::string& url) {
  const std::string lower = lower_case(url);
  constexpr std::string_view kScheme = "http://";
  if (!lower.starts_with(kScheme) || lower.find('\\') != std::string::npos || has_control_character(url)) return false;
  const std::string_view rest = std::string_view(lower).substr(kScheme.size());
  const std::string_view authority = rest.substr(0, rest.find('/'));
  std::string_view host = authority;
  const std::size_t colon = authority.find(':');
  if (colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    const std::string_view port = authority.substr(colon + 1);
    if (port.empty() || port.size() > 5 || !std::all_of(port.begin(), port.end(), is_ascii_digit)) return false;
    const long number = std::strtol(std::string(port).c_str(), nullptr, 10);
    if (number < 1 || number > 65535) return false;
  }
  if (host != "127.0.0.1" && host != "localhost") return false;
  return rest.size() > host.size();  // a port or a path must follow the bare host
}

}  // namespace

Result<void> ovix_open_research_url(const std::string& url) {
  auto host = https_url_host(url);
  if (!host) return fail(std::move(host.error()));
  for (const auto& entry : research_host_list()) {
    if (host_within(*host, entry)) return platform::open_address(url);
  }
  return fail(fmt::format("research URL host not allowlisted: {} (url: {})", *host, url));
}

Result<void> ovix_open_https_url(const std::string& url) {
  auto host = https_url_host(url);
  if (!host) return fail(std::move(host.error()));
  if (!host_within(*host, kPagesHostingDomain)) {
    return fail(fmt::format("only https://*.{} URLs allowed, got: {}", kPagesHostingDomain, url));
  }
  return platform::open_address(url);
}

Result<void> ovix_open_local_url(const std::string& url) {
  if (!is_local_preview_address(url)) {
    return fail(fmt::format("only local Topola preview URLs allowed (127.0.0.1/localhost), got: {}", url));
  }
  return platform::open_address(url);
}

Result<void> ovix_reveal_path(const std::string& path) {
  if (auto safe = checks::validate_safe_path(path); !safe) return fail(std::move(safe.error()));
  return platform::reveal_in_file_manager(path);
}

}  // namespace ovix::services
