// The page's calls as the shell routes them, with a recording backend in place of the window.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "shell/bridge.hpp"

using ovix::Json;
using ovix::Result;
using namespace ovix::shell;

namespace {

class RecordingBackend final : public Backend {
 public:
  void post_to_ui(std::function<void()> job) override {
    std::unique_lock lock(mutex_);
    const std::size_t number = ++posted_count_;
    posted_.push_back(std::move(job));
    wake_.notify_all();
    // The UI thread at its quickest: it has run the job before the poster goes on.
    if (hold_posters) wake_.wait(lock, [&] { return ran_count_ >= number; });
  }
  // Runs posted jobs, as the UI loop would, until `done` holds or a few seconds pass.
  bool pump_until(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
      std::unique_lock lock(mutex_);
      if (!wake_.wait_until(lock, deadline, [&] { return !posted_.empty(); })) return false;
      auto job = std::move(posted_.front());
      posted_.pop_front();
      lock.unlock();
      job();
      job = nullptr;
      lock.lock();
      ++ran_count_;
      wake_.notify_all();
    }
    return true;
  }
  std::size_t posted_count() {
    std::lock_guard lock(mutex_);
    return posted_count_;
  }
  bool hold_posters = false;
  void evaluate_script(const std::string& script) override { scripts.push_back(script); }
  void show_message_box(const MessageBox& box, std::function<void(MessageResponse)> done) override {
    boxes.push_back(box);
    pending_box = std::move(done);
  }
  ovix::Result<void> open_uri(const std::string& uri) override {
    opened.push_back(uri);
    if (open_error) return ovix::fail(*open_error);
    return {};
  }

  std::vector<std::string> scripts;
  std::vector<MessageBox> boxes;
  std::function<void(MessageResponse)> pending_box;
  std::vector<std::string> opened;
  std::optional<std::string> open_error;

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> posted_;
  std::size_t posted_count_ = 0, ran_count_ = 0;
};

class NoDialogHost final : public ovix::DesktopHost {
 public:
  Result<std::optional<std::vector<std::string>>> pick_files(const std::string&,
                                                             const std::vector<ovix::PickFilesFilter>&) override {
    return ovix::fail("no dialog here");
  }
};

const Caller kPage{"ovix://localhost/index.html", "main", "main"};

class ShellCoreTest : public ::testing::Test {
 protected:
  // Calls and answers synchronously when the command answers on the UI thread at once, else
  // pumps the posted jobs until the answer arrives.
  std::optional<Result<std::string>> call(const std::string& cmd, Json args = Json::object(),
                                          const Caller& caller = kPage) {
    std::optional<Result<std::string>> answer;
    core.handle_call(caller, cmd, std::move(args), [&](Result<std::string> result) { answer = std::move(result); });
    if (!answer) backend.pump_until([&] { return answer.has_value(); });
    return answer;
  }
  std::string error_of(const std::string& cmd, Json args = Json::object(), const Caller& caller = kPage) {
    auto answer = call(cmd, std::move(args), caller);
    if (!answer) return "<no answer>";
    return answer->has_value() ? "<ok " + **answer + ">" : answer->error();
  }

  RecordingBackend backend;
  NoDialogHost host;
  ovix::AppState state{host};
  ovix::config::AppContext context = ovix::config::build_app_context(ovix::EmbeddedAssetTable({}, {}, {}));
  ShellCore core{backend, context, state};
};

}  // namespace

TEST_F(ShellCoreTest, RoutesNamesToTheTablePlatformOrNotFound) {
  // The command table answers from its worker; the answer comes back through the UI thread.
  EXPECT_EQ(error_of("ovix_reveal_path"), "command ovix_reveal_path missing required key path");
  for (const std::string name : {"ovix_RUN", "ovix_run ", "nope", "", "plugin", "ovix:run"}) {
    EXPECT_EQ(error_of(name), "Command " + name + " not found");
  }
  EXPECT_EQ(error_of("plugin:window|set_title", {{"title", "x"}}),
            "Command plugin:window|set_title not allowed by ACL");
  EXPECT_EQ(error_of("plugin:nothing|here"), "Command plugin:nothing|here not allowed by ACL");
  // Granted but not offered by this shell: an honest refusal, not a silent success.
  EXPECT_EQ(error_of("plugin:app|version"), "command plugin:app|version is not available in this shell");
}

TEST_F(ShellCoreTest, AnswersLiveAndDieOnTheUiThread) {
  // An answer holds the web view's objects, which only the UI thread may touch or release.
  struct Sentinel {
    explicit Sentinel(std::thread::id* where) : released_on(where) {}
    ~Sentinel() { *released_on = std::this_thread::get_id(); }
    std::thread::id* released_on;
  };
  std::thread::id answered_on, released_on;
  bool answered = false;
  backend.hold_posters = true;
  {
    auto sentinel = std::make_shared<Sentinel>(&released_on);
    core.handle_call(kPage, "ovix_stage_text_note", {{"text", 5}}, [&, sentinel](Result<std::string>) {
      answered_on = std::this_thread::get_id();
      answered = true;
    });
  }
  ASSERT_TRUE(backend.pump_until([&] { return answered; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the worker has let go of its job
  EXPECT_EQ(answered_on, std::this_thread::get_id());
  EXPECT_EQ(released_on, std::this_thread::get_id());
}

TEST_F(ShellCoreTest, AQuickCommandOfAnIdleWorkerIsAnsweredBeforeTheCallReturns) {
  // No hand-off to a worker and back: the answer is there before handle_call returns, and no
  // job went to the UI loop.
  for (int i = 0; i < 3; ++i) {
    std::optional<Result<std::string>> answer;
    core.handle_call(kPage, "ovix_preview_stop", {{"path", nullptr}},
                     [&](Result<std::string> result) { answer = std::move(result); });
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->value_or("<error>"), "null");
  }
  EXPECT_EQ(backend.posted_count(), 0u);
}

TEST_F(ShellCoreTest, OnlyThePagesOwnOriginMayCall) {
  for (const std::string uri : {"https://example.org/", "ovix://other/index.html", "ovix://localhost.evil/",
                                "ovix://localhost@evil/", "about:blank", "", "http://localhost/"}) {
    const Caller stranger{uri, "main", "main"};
    EXPECT_EQ(error_of("ovix_reveal_path", {{"path", "/"}}, stranger), "Command ovix_reveal_path not allowed by ACL")
        << uri;
    EXPECT_EQ(error_of("plugin:dialog|message", {{"message", "x"}}, stranger),
              "Command plugin:dialog|message not allowed by ACL")
        << uri;
  }
  EXPECT_TRUE(backend.boxes.empty());
  // Another window label is not admitted to platform commands either.
  EXPECT_EQ(error_of("plugin:event|listen", {{"event", "x"}}, Caller{kPage.page_uri, "second", "second"}),
            "Command plugin:event|listen not allowed by ACL");
}

TEST_F(ShellCoreTest, EventsReachEveryLiveListenerOfTheirName) {
  const auto listen = [&](const std::string& event) {
    return Json::parse(**call("plugin:event|listen", {{"event", event}}));
  };
  const Json first = listen("ovix://drag-drop");
  const Json second = listen("ovix://drag-drop");
  listen("ovix://drag-enter");
  ASSERT_TRUE(first.is_number_unsigned());
  EXPECT_NE(first, second);

  core.emit("ovix://drag-drop", Json{{"paths", {"/tmp/a b.png"}}});
  ASSERT_EQ(backend.scripts.size(), 2u);
  EXPECT_EQ(backend.scripts[0],
            "window.dispatchEvent(new CustomEvent(\"ovix-shell:event\", {detail: {event: \"ovix://drag-drop\", id: " +
                first.dump() + ", payload: {\"paths\":[\"/tmp/a b.png\"]}}}))");

  EXPECT_EQ(**call("plugin:event|unlisten", {{"event", "ovix://drag-drop"}, {"eventId", first}}), "null");
  backend.scripts.clear();
  core.emit("ovix://drag-drop", nullptr);
  ASSERT_EQ(backend.scripts.size(), 1u);
  EXPECT_NE(backend.scripts[0].find("id: " + second.dump() + ","), std::string::npos);

  // A new document starts with no listeners.
  core.page_changed();
  backend.scripts.clear();
  core.emit("ovix://drag-drop", nullptr);
  core.emit("ovix://drag-enter", nullptr);
  EXPECT_TRUE(backend.scripts.empty());
}

TEST_F(ShellCoreTest, EventArgumentsAreChecked) {
  EXPECT_EQ(error_of("plugin:event|listen"), "command listen missing required key event");
  EXPECT_EQ(error_of("plugin:event|listen", {{"event", "a\"); alert(1); ("}}),
            "only alphanumeric, '-', '/', ':', '_' permitted for event names");
  EXPECT_EQ(error_of("plugin:event|unlisten", {{"event", "x"}}), "command unlisten missing required key eventId");
  EXPECT_EQ(error_of("plugin:event|unlisten", {{"event", "x"}, {"eventId", "1"}}),
            "invalid args `eventId` for command `unlisten`: invalid type: string \"1\", expected u32");
  EXPECT_EQ(error_of("plugin:event|unlisten", {{"event", "x"}, {"eventId", -1}}),
            "invalid args `eventId` for command `unlisten`: invalid value: integer `-1`, expected u32");
  // Unlistening an id that is not live is harmless.
  EXPECT_EQ(error_of("plugin:event|unlisten", {{"event", "x"}, {"eventId", 99}}), "<ok null>");
}

TEST_F(ShellCoreTest, DialogMessageAnswersTheButtonPressed) {
  struct Case {
    Json args;
    MessageResponse response;
    std::string answer;
  };
  const std::vector<Case> cases = {
      {{{"message", "Approve?"}, {"buttons", "YesNo"}}, MessageResponse::yes, "Yes"},
      {{{"message", "Approve?"}, {"buttons", "YesNo"}}, MessageResponse::no, "No"},
      {{{"message", "Approve?"}, {"buttons", "YesNo"}}, MessageResponse::closed, "No"},
      {{{"message", "Go on?"}, {"buttons", "OkCancel"}}, MessageResponse::closed, "Cancel"},
      {{{"message", "Go on?"}, {"buttons", "OkCancel"}}, MessageResponse::ok, "Ok"},
      {{{"message", "Done"}}, MessageResponse::closed, "Ok"},
      {{{"message", "Done"}, {"buttons", nullptr}}, MessageResponse::ok, "Ok"},
  };
  for (const auto& c : cases) {
    std::optional<Result<std::string>> answer;
    core.handle_call(kPage, "plugin:dialog|message", c.args, [&](Result<std::string> r) { answer = std::move(r); });
    ASSERT_FALSE(answer) << "answered before the box closed";
    ASSERT_TRUE(backend.pending_box);
    backend.pending_box(c.response);
    ASSERT_TRUE(answer && *answer) << c.args.dump();
    EXPECT_EQ(**answer, Json(c.answer).dump()) << c.args.dump();
  }
  const MessageBox& last = backend.boxes.back();
  EXPECT_EQ(last.title, "Ovix");
  EXPECT_EQ(last.message, "Done");
  EXPECT_EQ(last.kind, MessageKind::info);

  backend.boxes.clear();
  core.handle_call(kPage, "plugin:dialog|message", {{"message", "m"}, {"title", "T"}, {"kind", "warning"}},
                   [](auto) {});
  ASSERT_EQ(backend.boxes.size(), 1u);
  EXPECT_EQ(backend.boxes[0].title, "T");
  EXPECT_EQ(backend.boxes[0].kind, MessageKind::warning);
  EXPECT_EQ(backend.boxes[0].buttons, MessageButtons::ok);

  EXPECT_EQ(error_of("plugin:dialog|message", {{"title", "x"}}), "command message missing required key message");
  EXPECT_EQ(
      error_of("plugin:dialog|message", {{"message", "m"}, {"buttons", "Maybe"}}),
      "invalid args `buttons` for command `message`: unknown variant `Maybe`, expected one of `Ok`, `OkCancel`, `YesNo`");
  EXPECT_EQ(error_of("plugin:dialog|message", {{"message", "m"}, {"kind", 3}}),
            "invalid args `kind` for command `message`: invalid type: integer `3`, expected a string");
  EXPECT_EQ(backend.boxes.size(), 1u) << "a refused call showed a box";
}

TEST_F(ShellCoreTest, OpenerOpensOnlyWithinItsScope) {
  EXPECT_EQ(error_of("plugin:opener|open_url", {{"url", "https://ovix.app/support/"}}), "<ok null>");
  EXPECT_EQ(error_of("plugin:opener|open_url", {{"url", "javascript:alert(1)"}}),
            "Not allowed to open url javascript:alert(1)");
  EXPECT_EQ(error_of("plugin:opener|open_url", {{"url", "https://x.org"}, {"with", "sh"}}),
            "Not allowed to open url https://x.org with sh");
  EXPECT_EQ(error_of("plugin:opener|open_url"), "command open_url missing required key url");
  EXPECT_EQ(backend.opened, std::vector<std::string>{"https://ovix.app/support/"});
  backend.open_error = "no handler for the scheme";
  EXPECT_EQ(error_of("plugin:opener|open_url", {{"url", "mailto:a@b.c"}}), "no handler for the scheme");
}

TEST(ShellBridge, MessagesAndReplies) {
  auto call = read_bridge_message(R"({"cmd":"ovix_run","args":{"req":{"cmd":"x"}}})");
  ASSERT_TRUE(call);
  EXPECT_EQ(call->cmd, "ovix_run");
  EXPECT_EQ(call->args, Json::parse(R"({"req":{"cmd":"x"}})"));
  for (const std::string text : {R"({"cmd":"x"})", R"({"cmd":"x","args":null})"}) {
    auto bare = read_bridge_message(text);
    ASSERT_TRUE(bare) << text;
    EXPECT_EQ(bare->args, Json::object());
  }
  for (const std::string bad : {"", "null", "[]", R"({"args":{}})", R"({"cmd":5})", "\"ovix_run\""}) {
    EXPECT_FALSE(read_bridge_message(bad)) << bad;
  }
  // Arguments nested a hundred thousand levels deep are refused without being built.
  const std::string deep =
      R"({"cmd":"ovix_run","args":{"req":)" + std::string(100000, '[') + std::string(100000, ']') + "}}";
  EXPECT_EQ(read_bridge_message(deep).error(), "invalid IPC message: nested deeper than 256 levels");
  // The value goes out as the command wrote it (field order kept); errors as JSON strings.
  EXPECT_EQ(reply_envelope(std::string(R"({"ok":false,"data":1})")), R"({"ok":true,"value":{"ok":false,"data":1}})");
  EXPECT_EQ(reply_envelope(ovix::fail("bad \"x\"\n")), R"({"ok":false,"error":"bad \"x\"\n"})");
}

TEST(ShellBridge, OriginsAndNavigation) {
  struct Case {
    std::string uri, origin;
  };
  const std::vector<Case> cases = {
      {"ovix://localhost/index.html", "ovix://localhost"},
      {"OVIX://LocalHost/x?y#z", "ovix://localhost"},
      {"ovix://localhost", "ovix://localhost"},
      {"ovix://localhost:8080/", "ovix://localhost:8080"},
      {"ovix://user@localhost/", "ovix://localhost"},
      {"ovix://localhost@evil.org/", "ovix://evil.org"},
      {"https://ovix.app/kit", "https://ovix.app"},
      {"about:blank", ""},
      {"data:text/html,<p>", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(origin_of(c.uri), c.origin) << c.uri;

  const auto grant = ovix::config::resolve_grant();
  EXPECT_EQ(decide_navigation(grant, "ovix://localhost/index.html", false), Navigation::allow);
  EXPECT_EQ(decide_navigation(grant, "ovix://localhost/other", true), Navigation::allow);
  EXPECT_EQ(decide_navigation(grant, "https://example.org/", false), Navigation::refuse);
  EXPECT_EQ(decide_navigation(grant, "https://example.org/", true), Navigation::open_externally);
  EXPECT_EQ(decide_navigation(grant, "file:///etc/passwd", true), Navigation::refuse);
  EXPECT_EQ(decide_navigation(grant, "ovix://elsewhere/", true), Navigation::refuse);
}

TEST(ShellBridge, EventScriptsStayScripts) {
  // Payload text cannot end the script early, whatever it holds.
  const std::string script = event_dispatch_script("ovix://drag-drop", 7, Json{{"paths", {"/tmp/\u2028\"</script>"}}});
  EXPECT_EQ(script,
            "window.dispatchEvent(new CustomEvent(\"ovix-shell:event\", {detail: {event: \"ovix://drag-drop\", id: 7, "
            "payload: {\"paths\":[\"/tmp/\\u2028\\\"</script>\"]}}}))");
  EXPECT_EQ(event_dispatch_script("ovix://drag-leave", 1, nullptr),
            "window.dispatchEvent(new CustomEvent(\"ovix-shell:event\", {detail: {event: \"ovix://drag-leave\", id: 1, "
            "payload: null}}))");
}
