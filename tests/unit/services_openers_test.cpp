// The openers through the test driver: which addresses reach the default handler (recorded by
// the opener's test hook instead of launching a browser), and how paths reach the file manager.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>

#include "invoke_client.hpp"
#include "scratch_dir.hpp"

using nlohmann::json;
using ovix::test::InvokeClient;
using ovix::test::ScratchDir;

namespace {

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

}  // namespace

TEST(Openers, AddressTable) {
  ScratchDir scratch;
  const auto log = scratch.path() / "opened.txt";
  InvokeClient driver({"OVIX_TEST_OPENER_LOG=" + log.string()});

  const std::string research = "ovix_open_research_url", pages = "ovix_open_https_url", local = "ovix_open_local_url";
  const auto not_listed = [](const std::string& host, const std::string& url) {
    return "research URL host not allowlisted: " + host + " (url: " + url + ")";
  };
  const auto invalid_host = [](const std::string& url) { return "invalid https host: " + url; };
  const auto only_https = [](const std::string& url) { return "only https:// URLs allowed, got: " + url; };
  const auto only_pages = [](const std::string& url) { return "only https://*.pages.dev URLs allowed, got: " + url; };
  const auto only_local = [](const std::string& url) {
    return "only local Topola preview URLs allowed (127.0.0.1/localhost), got: " + url;
  };
  struct Case {
    std::string cmd, url, error;  // empty error: opened, exactly as given
  };
  const std::vector<Case> cases = {
      // Research sites: listed hosts and their sub-domains, any case.
      {research, "https://www.familysearch.org/search/record?q=Rossi", ""},
      {research, "HTTPS://WWW.FamilySearch.ORG/Search", ""},
      {research, "https://antenati.cultura.gov.it/ark:/12657/an_ua1", ""},
      {research, "https://ssa.gov", ""},
      {research, "https://www.ancestry.com?q=1", ""},  // the host ends at "?"
      {research, "https://heritage.statueofliberty.org/#passenger", ""},
      {research, "https://evilfamilysearch.org/", not_listed("evilfamilysearch.org", "https://evilfamilysearch.org/")},
      {research, "https://familysearch.org.evil.example/",
       not_listed("familysearch.org.evil.example", "https://familysearch.org.evil.example/")},
      // A listed name hidden behind "#", "?" or "@": the browser opens the other host.
      {research, "https://evil.example#.familysearch.org",
       not_listed("evil.example", "https://evil.example#.familysearch.org")},
      {research, "https://evil.example?.familysearch.org/",
       not_listed("evil.example", "https://evil.example?.familysearch.org/")},
      {research, "https://familysearch.org@evil.example/", invalid_host("https://familysearch.org@evil.example/")},
      {research, "https://user:secret@familysearch.org/", invalid_host("https://user:secret@familysearch.org/")},
      {research, "https://familysearch.org:443/", invalid_host("https://familysearch.org:443/")},
      {research, "https://evil.example\\@familysearch.org/", invalid_host("https://evil.example\\@familysearch.org/")},
      {research, "https://familysearch.org\\evil", invalid_host("https://familysearch.org\\evil")},
      {research, "https:///familysearch.org/", invalid_host("https:///familysearch.org/")},
      {research, "https://", invalid_host("https://")},
      {research, "https://famil%79search.org/", invalid_host("https://famil%79search.org/")},
      {research, "https://family\tsearch.org/", invalid_host("https://family\tsearch.org/")},
      {research, "https://familysearch.org /", invalid_host("https://familysearch.org /")},
      {research, "https://familysearch.org/search\n", invalid_host("https://familysearch.org/search\n")},
      {pages, std::string("https://ovix.pages.dev\0.evil.example/", 37),
       invalid_host(std::string("https://ovix.pages.dev\0.evil.example/", 37))},
      {local, std::string("http://localhost:80/\0", 21), only_local(std::string("http://localhost:80/\0", 21))},
      {research, "http://familysearch.org/", only_https("http://familysearch.org/")},
      {research, " https://familysearch.org/", only_https(" https://familysearch.org/")},
      {research, "javascript:alert(1)//https://familysearch.org/",
       only_https("javascript:alert(1)//https://familysearch.org/")},
      // The site-hosting domain and its sub-domains.
      {pages, "https://ovix-rossi.pages.dev/", ""},
      {pages, "https://pages.dev", ""},
      {pages, "https://Preview.Ovix-Rossi.PAGES.dev/tree/", ""},
      {pages, "https://pages.dev.evil.example/", only_pages("https://pages.dev.evil.example/")},
      {pages, "https://evilpages.dev/", only_pages("https://evilpages.dev/")},
      {pages, "https://evil.example#.pages.dev", only_pages("https://evil.example#.pages.dev")},
      {pages, "https://x.pages.dev:8443/", invalid_host("https://x.pages.dev:8443/")},
      {pages, "https://x.pages.dev@evil.example/", invalid_host("https://x.pages.dev@evil.example/")},
      {pages, "http://x.pages.dev/", only_https("http://x.pages.dev/")},
      // Local preview addresses: loopback host, optional port, nothing else before the path.
      {local, "http://127.0.0.1:51234/tree/", ""},
      {local, "http://localhost:8080", ""},
      {local, "HTTP://LOCALHOST/", ""},
      {local, "http://127.0.0.1/", ""},
      {local, "http://127.0.0.1:8080/tree/?a=@b#c", ""},
      {local, "http://127.0.0.1", only_local("http://127.0.0.1")},
      {local, "http://127.0.0.10/", only_local("http://127.0.0.10/")},
      {local, "http://127.0.0.1.evil.example/", only_local("http://127.0.0.1.evil.example/")},
      {local, "http://localhost.evil.example:80/", only_local("http://localhost.evil.example:80/")},
      {local, "http://localhost:80@evil.example/", only_local("http://localhost:80@evil.example/")},
      {local, "http://localhost@evil.example/", only_local("http://localhost@evil.example/")},
      {local, "http://user@localhost:80/", only_local("http://user@localhost:80/")},
      {local, "http://127.0.0.1:8080\\@evil.example/", only_local("http://127.0.0.1:8080\\@evil.example/")},
      {local, "http://localhost#@evil.example/", only_local("http://localhost#@evil.example/")},
      {local, "http://localhost:8080?x=/", only_local("http://localhost:8080?x=/")},
      {local, "http://localhost:/", only_local("http://localhost:/")},
      {local, "http://localhost:99999/", only_local("http://localhost:99999/")},
      {local, "http://localhost:80x/", only_local("http://localhost:80x/")},
      {local, "https://127.0.0.1:8080/", only_local("https://127.0.0.1:8080/")},
      {local, "file:///etc/passwd", only_local("file:///etc/passwd")},
  };
  std::vector<std::string> expected_opened;
  for (const auto& c : cases) {
    const auto answer = driver.call(c.cmd, {{"url", c.url}});
    if (c.error.empty()) {
      EXPECT_TRUE(answer.ok) << c.cmd << " " << c.url << ": " << answer.error;
      EXPECT_TRUE(answer.value.is_null()) << c.url;
      expected_opened.push_back(c.url);
    } else {
      EXPECT_FALSE(answer.ok) << c.cmd << " " << c.url;
      EXPECT_EQ(answer.error, c.error) << c.cmd;
    }
  }
  EXPECT_EQ(lines_of(ovix::test::read_file(log)), expected_opened);
}

TEST(Openers, RevealRefusesBadPathsBeforeAnythingOpens) {
  ScratchDir scratch;
  const auto log = scratch.path() / "opened.txt";
  InvokeClient driver({"OVIX_TEST_OPENER_LOG=" + log.string(), "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent"});
  EXPECT_EQ(driver.call("ovix_reveal_path", {{"path", ""}}).error, "empty path");
  EXPECT_EQ(driver.call("ovix_reveal_path", {{"path", "/tmp/a/../b"}}).error, "path traversal rejected: /tmp/a/../b");
  EXPECT_EQ(driver.call("ovix_reveal_path", {{"path", std::string("/tmp/a\0b", 8)}}).error, "NUL in path");
  EXPECT_FALSE(std::filesystem::exists(log));
}

TEST(Openers, RevealWithoutFileManagerOpensTheContainingFolderOnly) {
  ScratchDir scratch;
  const auto log = scratch.path() / "opened.txt";
  const auto script = scratch.write("my docs/run me.sh", "#!/bin/sh\ntouch ran\n");
  std::filesystem::create_directories(scratch.path() / "folder");
  std::filesystem::create_symlink(scratch.path() / "gone", scratch.path() / "my docs/dangling");
  const std::string base = "file://" + scratch.str();
  struct Case {
    std::string path;
    std::string opened;  // empty: refused with `error`, nothing opened
    std::string error;
  };
  const std::vector<Case> cases = {
      {script.string(), base + "/my%20docs", ""},
      {scratch / "folder", base, ""},
      {scratch / "my docs/dangling", base + "/my%20docs", ""},  // the link itself is there
      {"/", "file:///", ""},
      {scratch / "missing.pdf", "", "path not found: " + (scratch / "missing.pdf")},
      {script.string() + "/inside", "", "path not found: " + script.string() + "/inside"},
      {scratch / "missing/x", "", "path not found: " + (scratch / "missing/x")},
  };
  // No session bus at all: nobody can answer ShowItems.
  InvokeClient driver({"OVIX_TEST_OPENER_LOG=" + log.string(), "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent"});
  std::vector<std::string> expected_opened;
  for (const auto& c : cases) {
    const auto answer = driver.call("ovix_reveal_path", {{"path", c.path}});
    if (c.opened.empty()) {
      EXPECT_FALSE(answer.ok) << c.path;
      EXPECT_EQ(answer.error, c.error);
    } else {
      EXPECT_TRUE(answer.ok) << c.path << ": " << answer.error;
      expected_opened.push_back(c.opened);
    }
  }
  EXPECT_EQ(lines_of(ovix::test::read_file(log)), expected_opened);
  EXPECT_FALSE(std::filesystem::exists(scratch.path() / "my docs/ran"));
}

namespace {

// A stand-in file manager on the session bus that records the items it was asked to show.
class FakeFileManager {
 public:
  FakeFileManager() {
    GError* error = nullptr;
    bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (bus_ == nullptr) {
      g_clear_error(&error);
      return;
    }
    context_ = g_main_context_new();
    loop_ = g_main_loop_new(context_, FALSE);
    std::promise<bool> registered;
    auto ready = registered.get_future();
    thread_ = std::thread([this, &registered] {
      g_main_context_push_thread_default(context_);
      registered.set_value(register_object());
      g_main_loop_run(loop_);
      g_main_context_pop_thread_default(context_);
    });
    available_ = ready.get() && own_name();
  }
  ~FakeFileManager() {
    if (loop_ != nullptr) {
      g_main_loop_quit(loop_);
      if (thread_.joinable()) thread_.join();
      if (registration_ != 0) g_dbus_connection_unregister_object(bus_, registration_);
      if (owned_) {
        GVariant* reply = g_dbus_connection_call_sync(
            bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ReleaseName",
            g_variant_new("(s)", kName), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
        if (reply != nullptr) g_variant_unref(reply);
      }
      g_main_loop_unref(loop_);
      g_main_context_unref(context_);
    }
    if (bus_ != nullptr) g_object_unref(bus_);
  }
  bool available() const { return available_; }
  std::vector<std::string> shown() {
    std::lock_guard lock(mutex_);
    return shown_;
  }

 private:
  static constexpr const char* kName = "org.freedesktop.FileManager1";

  bool register_object() {
    static const char kXml[] =
        "<node><interface name='org.freedesktop.FileManager1'>"
        "<method name='ShowItems'><arg type='as' name='uris' direction='in'/>"
        "<arg type='s' name='startupId' direction='in'/></method></interface></node>";
    GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kXml, nullptr);
    static const GDBusInterfaceVTable vtable = {
        [](GDBusConnection*, const char*, const char*, const char*, const char*, GVariant* parameters,
           GDBusMethodInvocation* invocation, gpointer self) {
          auto* manager = static_cast<FakeFileManager*>(self);
          GVariantIter* uris = nullptr;
          const char* startup = nullptr;
          g_variant_get(parameters, "(as&s)", &uris, &startup);
          const char* uri = nullptr;
          {
            std::lock_guard lock(manager->mutex_);
            while (g_variant_iter_next(uris, "&s", &uri)) manager->shown_.emplace_back(uri);
          }
          g_variant_iter_free(uris);
          g_dbus_method_invocation_return_value(invocation, nullptr);
        },
        nullptr,
        nullptr,
        {}};
    registration_ = g_dbus_connection_register_object(bus_, "/org/freedesktop/FileManager1", info->interfaces[0],
                                                      &vtable, this, nullptr, nullptr);
    g_dbus_node_info_unref(info);
    return registration_ != 0;
  }

  bool own_name() {
    // DBUS_NAME_FLAG_DO_NOT_QUEUE; 1 = primary owner. A real file manager already there wins.
    GVariant* reply = g_dbus_connection_call_sync(
        bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", kName, 4u), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    if (reply == nullptr) return false;
    guint32 result = 0;
    g_variant_get(reply, "(u)", &result);
    g_variant_unref(reply);
    owned_ = result == 1;
    return owned_;
  }

  GDBusConnection* bus_ = nullptr;
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  std::thread thread_;
  guint registration_ = 0;
  bool owned_ = false;
  bool available_ = false;
  std::mutex mutex_;
  std::vector<std::string> shown_;
};

}  // namespace

TEST(Openers, RevealAsksTheFileManagerToShowTheItem) {
  FakeFileManager manager;
  if (!manager.available()) GTEST_SKIP() << "no private session bus (the test scripts run one)";
  ScratchDir scratch;
  const auto log = scratch.path() / "opened.txt";
  const auto file = scratch.write("Nonna Maria/atto di nascita.pdf", "%PDF");
  InvokeClient driver({"OVIX_TEST_OPENER_LOG=" + log.string()});
  const auto answer = driver.call("ovix_reveal_path", {{"path", file.string()}});
  ASSERT_TRUE(answer.ok) << answer.error;
  EXPECT_EQ(manager.shown(),
            (std::vector<std::string>{"file://" + scratch.str() + "/Nonna%20Maria/atto%20di%20nascita.pdf"}));
  EXPECT_FALSE(std::filesystem::exists(log));  // nothing opened besides the file manager's view
}
