#pragma once
// The application's whole configuration, fixed when the program is built: identity, the one
// window, the page's content security policy, bundle and updater settings, package information,
// the window icon, the grant of platform commands and the embedded page.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "assets/asset_table.hpp"
#include "config/grant.hpp"
#include "product_web_origin.hpp"

namespace ovix::config {

// The product's own web site (update manifest, guides, support pages): the build's
// OVIX_PRODUCT_WEB_ORIGIN setting, "https://ovix.app" unless the build says otherwise. The page is
// built with the same origin.
inline constexpr std::string_view kProductWebOrigin = OVIX_PRODUCT_WEB_ORIGIN;
// The shell's IPC origin in its http form; it appears only in the policy's connect-src.
inline constexpr std::string_view kIpcOrigin = "http://ipc.localhost";

// The page is served under this scheme at one fixed origin. It must never change: the page's
// preferences live in that origin's storage.
inline constexpr std::string_view kPageScheme = "ovix";
inline constexpr std::string_view kPageHost = "localhost";
inline constexpr std::string_view kPageOrigin = "ovix://localhost";

struct WindowSettings {
  std::string label;
  std::string page;  // served from the embedded assets
  std::string title;
  double width = 0;  // logical pixels
  double height = 0;
  bool create_at_start = true;
  bool resizable = true;
  bool centered = false;
  bool file_drop_enabled = true;  // dropped files reach the page as drag-and-drop events
};

// The shell always adds the page's script sources to the policy of each page it serves (see
// assets/asset_table.hpp); it freezes no prototypes and has no asset protocol.
struct SecuritySettings {
  std::string content_security_policy;
};

struct BundleSettings {
  std::vector<std::string> icons;
  std::vector<std::string> external_programs;
};

// The updater is used only on macOS and is not built here; its public key belongs beside the
// endpoints where it ships.
struct UpdaterSettings {
  std::vector<std::string> endpoints;
};

struct Url {
  std::string scheme;
  std::string host;
  std::uint16_t port = 0;
  std::string path;
};

struct AppConfiguration {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::vector<WindowSettings> windows;
  SecuritySettings security;
  Url dev_url;  // used only when the page comes from a development server
  std::string page_folder;
  BundleSettings bundle;
  std::vector<std::pair<std::string, UpdaterSettings>> plugins;  // "updater" only
};

struct SemVer {
  unsigned major = 0, minor = 0, patch = 0;
};

struct PackageInfo {
  std::string name;
  SemVer version;
  std::string description;
  std::string technical_name;  // the package name used by the build and packaging
};

// 32 x 32 pixels, RGBA with 8 bits per channel, rows from the top; every pixel opaque.
struct WindowIcon {
  static constexpr int kSize = 32;
  std::vector<std::uint8_t> rgba;  // kSize * kSize * 4 bytes
};

struct AppContext {
  AppConfiguration config;
  PackageInfo package;
  WindowIcon default_window_icon;
  EmbeddedAssetTable assets;
  AllowedCommandSet grant;
};

// The content security policy of the page, before the script sources are added.
std::string content_security_policy();

// The product mark at 32 x 32 pixels.
WindowIcon draw_window_icon();

// Builds the context; takes the embedded page. Throws only when memory runs out or a constant
// is refused by its parser.
AppContext build_app_context(EmbeddedAssetTable assets);

}  // namespace ovix::config
