#include "config/app_config.hpp"

#include <charconv>
#include <stdexcept>

#include <fmt/format.h>

namespace ovix::config {
namespace {

// Parses "scheme://host[:port]/path"; the constants below are the only input.
Url parse_url(std::string_view text) {
  const auto scheme_end = text.find("://");
  if (scheme_end == std::string_view::npos || scheme_end == 0) throw std::invalid_argument("url without scheme");
  Url url;
  url.scheme = std::string(text.substr(0, scheme_end));
  auto rest = text.substr(scheme_end + 3);
  const auto path_start = rest.find('/');
  auto authority = rest.substr(0, path_start);
  url.path = path_start == std::string_view::npos ? "/" : std::string(rest.substr(path_start));
  if (const auto colon = authority.rfind(':'); colon != std::string_view::npos) {
    const auto digits = authority.substr(colon + 1);
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), url.port);
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) {
      throw std::invalid_argument("url with a bad port");
    }
    authority = authority.substr(0, colon);
  }
  if (authority.empty()) throw std::invalid_argument("url without host");
  url.host = std::string(authority);
  return url;
}

SemVer parse_version(std::string_view text) {
  SemVer version;
  unsigned* parts[] = {&version.major, &version.minor, &version.patch};
  const char* at = text.data();
  const char* end = text.data() + text.size();
  for (std::size_t i = 0; i < 3; ++i) {
    auto [next, error] = std::from_chars(at, end, *parts[i]);
    if (error != std::errc() || next == at) throw std::invalid_argument("bad version");
    at = next;
    if (i < 2) {
      if (at == end || *at != '.') throw std::invalid_argument("bad version");
      ++at;
    }
  }
  if (at != end) throw std::invalid_argument("bad version");
  return version;
}

constexpr std::string_view kVersion = "0.1.14";

}  // namespace

std::string content_security_policy() {
  return fmt::format(
      "default-src 'self'; connect-src 'self' ipc: {} {}; img-src 'self' asset: data: https:; "
      "style-src 'self' 'unsafe-inline'",
      kIpcOrigin, kProductWebOrigin);
}

AppContext build_app_context(EmbeddedAssetTable assets) {
  AppConfiguration config;
  config.product_name = "Ovix";
  config.version = std::string(kVersion);
  config.identifier = "com.brisolvane.ovix.desktop";
  WindowSettings main;
  main.label = "main";
  main.page = "index.html";
  main.title = "Ovix";
  main.width = 1024.0;
  main.height = 720.0;
  config.windows.push_back(std::move(main));
  config.security.content_security_policy = content_security_policy();
  config.dev_url = parse_url("http://localhost:1420/");
  config.page_folder = "../dist";
  config.bundle.icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns",
                         "icons/icon.ico"};
  config.bundle.external_programs = {"binaries/ovix"};
  config.plugins.emplace_back("updater",
                              UpdaterSettings{{fmt::format("{}/kit/updater/latest.json", kProductWebOrigin)}});

  PackageInfo package;
  package.name = "Ovix";
  package.version = parse_version(kVersion);
  package.description =
      "Ovix desktop application \u2014 genealogy kit shell (GTK 3 and WebKitGTK 4.1 window shell, React UI)";
  package.technical_name = "ovix-desktop";

  return AppContext{std::move(config), std::move(package), draw_window_icon(), std::move(assets), resolve_grant()};
}

}  // namespace ovix::config
