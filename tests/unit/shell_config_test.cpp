// The application's fixed configuration and its window icon.
#include <gtest/gtest.h>

#include "config/app_config.hpp"
#include "shell/file_filters.hpp"

using namespace ovix::config;

namespace {
AppContext empty_page_context() { return build_app_context(ovix::EmbeddedAssetTable({}, {}, {})); }
}  // namespace

TEST(ShellConfig, ContentSecurityPolicy) {
  EXPECT_EQ(content_security_policy(),
            "default-src 'self'; connect-src 'self' ipc: http://ipc.localhost https://ovix.app; "
            "img-src 'self' asset: data: https:; style-src 'self' 'unsafe-inline'");
}

TEST(ShellConfig, ContextRecord) {
  const AppContext context = empty_page_context();
  const auto& config = context.config;
  EXPECT_EQ(config.product_name, "Ovix");
  EXPECT_EQ(config.version, "0.1.14");
  EXPECT_EQ(config.identifier, "com.brisolvane.ovix.desktop");
  ASSERT_EQ(config.windows.size(), 1u);
  const auto& window = config.windows[0];
  EXPECT_EQ(window.label, "main");
  EXPECT_EQ(window.page, "index.html");
  EXPECT_EQ(window.title, "Ovix");
  EXPECT_EQ(window.width, 1024.0);
  EXPECT_EQ(window.height, 720.0);
  EXPECT_TRUE(window.resizable);
  EXPECT_FALSE(window.centered);
  EXPECT_TRUE(window.file_drop_enabled);
  EXPECT_EQ(config.security.content_security_policy, content_security_policy());
  EXPECT_EQ(config.dev_url.scheme, "http");
  EXPECT_EQ(config.dev_url.port, 1420);
  EXPECT_EQ(config.dev_url.path, "/");
  EXPECT_EQ(config.dev_url.host, "localhost");
  EXPECT_EQ(config.page_folder, "../dist");
  EXPECT_EQ(config.bundle.icons,
            (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns",
                                      "icons/icon.ico"}));
  EXPECT_EQ(config.bundle.external_programs, std::vector<std::string>{"binaries/ovix"});
  ASSERT_EQ(config.plugins.size(), 1u);
  EXPECT_EQ(config.plugins[0].first, "updater");
  EXPECT_EQ(config.plugins[0].second.endpoints, std::vector<std::string>{"https://ovix.app/kit/updater/latest.json"});
  EXPECT_EQ(context.package.name, "Ovix");
  EXPECT_EQ(context.package.version.major, 0u);
  EXPECT_EQ(context.package.version.minor, 1u);
  EXPECT_EQ(context.package.version.patch, 14u);
  EXPECT_EQ(context.package.technical_name, "ovix-desktop");
  EXPECT_TRUE(context.package.description.starts_with("Ovix desktop application \u2014 genealogy kit shell ("));
  EXPECT_EQ(context.grant.allowed.size(), 103u);
}

TEST(ShellConfig, WindowIconIsTheMarkOnPaper) {
  const WindowIcon icon = draw_window_icon();
  ASSERT_EQ(icon.rgba.size(), 4096u);
  const auto pixel = [&](int x, int y) { return &icon.rgba[static_cast<std::size_t>(y * 32 + x) * 4]; };
  bool ink = false, green = false, red = false;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const auto* p = pixel(x, y);
      EXPECT_EQ(p[3], 0xFF) << x << "," << y;
      ink |= p[0] < 0x40 && p[1] < 0x40 && p[2] < 0x40;
      green |= p[1] > 0x60 && p[0] < 0x50 && p[2] < 0x80;
      red |= p[0] > 0xA0 && p[1] < 0x70 && p[2] < 0x80;
    }
  }
  // The corners are the paper colour; the cards are outlined in ink; the band shows its colours.
  for (const auto& [x, y] : {std::pair{0, 0}, {31, 0}, {0, 31}, {31, 31}}) {
    EXPECT_EQ(pixel(x, y)[0], 0xF5);
    EXPECT_EQ(pixel(x, y)[1], 0xF2);
    EXPECT_EQ(pixel(x, y)[2], 0xEB);
  }
  EXPECT_TRUE(ink);
  EXPECT_TRUE(green);
  EXPECT_TRUE(red);
}

TEST(ShellConfig, FileFilterPatternsIgnoreCase) {
  struct Case {
    std::string extension, pattern;
  };
  const std::vector<Case> cases = {
      {"png", "*.[pP][nN][gG]"},
      {"JPG", "*.[jJ][pP][gG]"},
      {"mp4", "*.[mM][pP]4"},
      {"tar.gz", "*.[tT][aA][rR].[gG][zZ]"},
      {"*", "*"},
      {"a*", "*.[aA]\\*"},
      {"", "*."},
  };
  for (const auto& c : cases) EXPECT_EQ(ovix::shell::extension_pattern(c.extension), c.pattern) << c.extension;
}
