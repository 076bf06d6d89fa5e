#include "gtk_shell.hpp"

#include <cstdio>
#include <cstdlib>

#include <fmt/format.h>

#include "platform/opener.hpp"
#include "shell/page_scripts.hpp"
#include "view_settings.hpp"

namespace ovix::shell {
std::unique_ptr<WindowShell> make_window_shell() { return std::make_unique<gtk::GtkShell>(); }
}  // namespace ovix::shell

namespace ovix::shell::gtk {
namespace {

constexpr const char* kHandlerName = "ovix";
// How long a closed window waits for the page to finish (see on_delete_event); a page that does
// not answer in that time does not keep the window.
constexpr guint kCloseLimitMs = 3000;

// A job posted to the main loop: run once there, and freed by the source's destroy notify, so
// that a job whose source is destroyed before it ran is freed as well.
using PostedJob = std::function<void()>;
gboolean run_posted_job(gpointer data) {
  (*static_cast<PostedJob*>(data))();
  return G_SOURCE_REMOVE;
}
void free_posted_job(gpointer data) { delete static_cast<PostedJob*>(data); }

std::string user_data_dir(const std::string& identifier) {
  return GCharPtr(g_build_filename(g_get_user_data_dir(), identifier.c_str(), nullptr)).get();
}
std::string user_cache_dir(const std::string& identifier) {
  return GCharPtr(g_build_filename(g_get_user_cache_dir(), identifier.c_str(), nullptr)).get();
}

void add_user_script(WebKitUserContentManager* content, std::string_view source) {
  const std::string text(source);
  const std::string origin_pattern = fmt::format("{}/*", config::kPageOrigin);
  const gchar* allow[] = {origin_pattern.c_str(), nullptr};
  const UserScriptPtr script(webkit_user_script_new(text.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr));
  webkit_user_content_manager_add_script(content, script.get());
}

GObjectPtr<GdkPixbuf> icon_pixbuf(const config::WindowIcon& icon) {
  constexpr int n = config::WindowIcon::kSize;
  const GBytesPtr bytes(g_bytes_new(icon.rgba.data(), icon.rgba.size()));
  return adopt(gdk_pixbuf_new_from_bytes(bytes.get(), GDK_COLORSPACE_RGB, TRUE, 8, n, n, n * 4));
}

}  // namespace

GtkShell::~GtkShell() { cancel_pending_picks(); }

Result<void> GtkShell::open(const config::AppContext& context, AppState& state) {
  if (!gtk_init_check(nullptr, nullptr)) {
    const char* display = std::getenv("DISPLAY");
    return fail(fmt::format("cannot open display: {}", display != nullptr ? display : ""));
  }
  g_set_prgname(context.config.identifier.c_str());
  g_set_application_name(context.config.product_name.c_str());
  if (const char* script = std::getenv("OVIX_TEST_SCRIPT"); script != nullptr && *script != '\0') {
    test_script_path_ = script;
  }
  if (const char* shot = std::getenv("OVIX_TEST_SCREENSHOT"); shot != nullptr && *shot != '\0') {
    screenshot_path_ = shot;
  }

  context_ = &context;
  core_ = std::make_unique<ShellCore>(*this, context, state);
  if (context.config.windows.empty()) return fail("no window in the configuration");
  const config::WindowSettings& settings = context.config.windows.front();

  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_widget_set_name(window_, settings.label.c_str());
  gtk_window_set_title(GTK_WINDOW(window_), settings.title.c_str());
  int width = static_cast<int>(settings.width);
  int height = static_cast<int>(settings.height);
  // Test hook: OVIX_TEST_WINDOW_SIZE=<width>x<height> opens the window at that size instead.
  if (const char* size = std::getenv("OVIX_TEST_WINDOW_SIZE"); size != nullptr && *size != '\0') {
    int w = 0;
    int h = 0;
    if (std::sscanf(size, "%dx%d", &w, &h) == 2 && w > 0 && h > 0) {
      width = w;
      height = h;
    }
  }
  gtk_window_set_default_size(GTK_WINDOW(window_), width, height);
  gtk_window_set_resizable(GTK_WINDOW(window_), settings.resizable ? TRUE : FALSE);
  gtk_window_set_position(GTK_WINDOW(window_), settings.centered ? GTK_WIN_POS_CENTER : GTK_WIN_POS_NONE);
  if (const auto pixbuf = icon_pixbuf(context.default_window_icon))
    gtk_window_set_icon(GTK_WINDOW(window_), pixbuf.get());
  g_signal_connect(window_, "delete-event", G_CALLBACK(on_delete_event), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(on_destroy), this);

  build_web_view(context);
  if (settings.file_drop_enabled) connect_file_drops();
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));

  const std::string page = fmt::format("{}/{}", config::kPageOrigin, settings.page);
  webkit_web_view_load_uri(view_, page.c_str());
  if (settings.create_at_start) gtk_widget_show_all(window_);
  return {};
}

void GtkShell::build_web_view(const config::AppContext& context) {
  const std::string& id = context.config.identifier;
  auto data_manager = adopt(webkit_website_data_manager_new(
      "base-data-directory", user_data_dir(id).c_str(), "base-cache-directory", user_cache_dir(id).c_str(), nullptr));
  web_context_ = adopt(webkit_web_context_new_with_website_data_manager(data_manager.get()));
  const std::string scheme(config::kPageScheme);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context_.get());
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
  webkit_web_context_register_uri_scheme(web_context_.get(), scheme.c_str(), on_scheme_request, this, nullptr);

  content_ = adopt(webkit_user_content_manager_new());
  add_user_script(content_.get(), opener_page_script());
  add_user_script(content_.get(), dialog_page_script());
  g_signal_connect(content_.get(), "script-message-with-reply-received::ovix", G_CALLBACK(on_script_message), this);
  webkit_user_content_manager_register_script_message_handler_with_reply(content_.get(), kHandlerName, nullptr);

  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context_.get(), "user-content-manager",
                                       content_.get(), nullptr));
  apply_view_settings(webkit_web_view_get_settings(view_), test_script_path_.has_value());

  g_signal_connect(view_, "decide-policy", G_CALLBACK(on_decide_policy), this);
  g_signal_connect(view_, "create", G_CALLBACK(on_create), nullptr);
  g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
}

void GtkShell::run_event_loop() {
  {
    std::lock_guard lock(mutex_);
    accepting_jobs_ = true;
  }
  gtk_main();
  {
    std::lock_guard lock(mutex_);
    accepting_jobs_ = false;
  }
  // A worker waiting for a dialog would otherwise wait for ever.
  cancel_pending_picks();
}

void GtkShell::post_to_ui(std::function<void()> job) {
  std::lock_guard lock(mutex_);
  if (!accepting_jobs_) return;
  auto posted = std::make_unique<PostedJob>(std::move(job));
  g_idle_add_full(G_PRIORITY_DEFAULT, run_posted_job, posted.release(), free_posted_job);
}

void GtkShell::evaluate_script(const std::string& script) {
  if (view_ == nullptr) return;  // the window is gone
  webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
}

Result<void> GtkShell::open_uri(const std::string& uri) { return platform::open_uri(uri); }

void GtkShell::on_scheme_request(WebKitURISchemeRequest* request, gpointer raw) {
  auto& self = *static_cast<GtkShell*>(raw);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  if (!is_page_origin(uri)) {
    GErrorPtr error(g_error_new(G_IO_ERROR, G_IO_ERROR_PERMISSION_DENIED, "no such origin: %s", uri));
    webkit_uri_scheme_request_finish_error(request, error.get());
    return;
  }
  auto served = serve_asset(self.context_->assets, webkit_uri_scheme_request_get_path(request),
                            self.context_->config.security.content_security_policy);
  if (!served) {
    GErrorPtr error(g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found: %s", uri));
    webkit_uri_scheme_request_finish_error(request, error.get());
    return;
  }
  // The bytes keep the body and free it with their last reference.
  auto body = std::make_unique<std::string>(std::move(served->body));
  const GBytesPtr bytes(g_bytes_new_with_free_func(
      body->data(), body->size(), [](gpointer text) { delete static_cast<std::string*>(text); }, body.get()));
  static_cast<void>(body.release());
  auto stream = adopt(g_memory_input_stream_new_from_bytes(bytes.get()));
  const auto length = static_cast<gint64>(g_bytes_get_size(bytes.get()));
  auto response = adopt(webkit_uri_scheme_response_new(stream.get(), length));
  webkit_uri_scheme_response_set_status(response.get(), 200, nullptr);
  webkit_uri_scheme_response_set_content_type(response.get(), served->content_type.c_str());
  // The header map replaces the response's headers: without its own Content-Type the page's
  // fetch() would see none.
  SoupHeadersPtr headers(soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE));
  soup_message_headers_append(headers.get(), "Content-Type", served->content_type.c_str());
  if (served->content_security_policy) {
    soup_message_headers_append(headers.get(), "Content-Security-Policy", served->content_security_policy->c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response.get(), headers.release());  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

gboolean GtkShell::on_script_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                     gpointer raw) {
  auto& self = *static_cast<GtkShell*>(raw);
  // The reply is the envelope's JSON text, which the page parses: WebKit hands a string over at
  // once, where building a script value of a large answer here would hold the page for seconds.
  Answer answer = [held = ScriptReplyPtr::retain(reply),
                   js = retain(jsc_value_get_context(value))](Result<std::string> result) {
    const std::string envelope = reply_envelope(result);
    if (auto reply_value = adopt(jsc_value_new_string(js.get(), envelope.c_str()))) {
      webkit_script_message_reply_return_value(held.get(), reply_value.get());
    } else {
      webkit_script_message_reply_return_error_message(held.get(), "the answer could not be handed to the page");
    }
  };

  GCharPtr json(jsc_value_to_json(value, 0));
  auto call = read_bridge_message(json ? json.get() : "");
  if (!call) {
    answer(fail(std::move(call.error())));
    return TRUE;
  }
  // WebKit does not tell which frame posted a message. Frames of other origins cannot exist in
  // this view (every navigation elsewhere is refused, and the policy allows only own frames), so
  // the calling document is the view's own document.
  const char* page = webkit_web_view_get_uri(self.view_);
  const auto& window = self.context_->config.windows.front().label;
  self.core_->handle_call(Caller{page != nullptr ? page : "", window, window}, call->cmd, std::move(call->args),
                          std::move(answer));
  return TRUE;
}

gboolean GtkShell::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                    gpointer raw) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto& self = *static_cast<GtkShell*>(raw);
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const bool link_click = webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED &&
                          webkit_navigation_action_is_user_gesture(action);
  const Navigation verdict = decide_navigation(self.context_->grant, uri != nullptr ? uri : "", link_click);
  // No new windows, whatever they would show.
  if (verdict == Navigation::allow && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  if (verdict == Navigation::open_externally) (void)self.open_uri(uri);
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

GtkWidget* GtkShell::on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

gboolean GtkShell::on_delete_event(GtkWidget*, GdkEvent*, gpointer raw) {
  auto& self = *static_cast<GtkShell*>(raw);
  if (self.closing_) return TRUE;  // the page has been told already
  self.closing_ = true;
  const std::string_view script = closing_page_script();
  webkit_web_view_call_async_javascript_function(
      self.view_, script.data(), static_cast<gssize>(script.size()), nullptr, nullptr, nullptr, nullptr,
      +[](GObject* view, GAsyncResult* result, gpointer raw) {
        // Whatever the page answered (an error included), the window goes.
        GError* error = nullptr;
        auto value =
            adopt(webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error));
        GErrorPtr owned(error);
        static_cast<GtkShell*>(raw)->close_window();
      },
      raw);
  self.close_limit_ = g_timeout_add(
      kCloseLimitMs,
      +[](gpointer raw) -> gboolean {
        auto& self = *static_cast<GtkShell*>(raw);
        self.close_limit_ = 0;
        self.close_window();
        return G_SOURCE_REMOVE;
      },
      raw);
  return TRUE;
}

void GtkShell::close_window() {
  if (close_limit_ != 0) {
    g_source_remove(close_limit_);
    close_limit_ = 0;
  }
  if (window_ != nullptr) gtk_widget_destroy(window_);
}

void GtkShell::on_destroy(GtkWidget*, gpointer raw) {
  auto& self = *static_cast<GtkShell*>(raw);
  self.window_ = nullptr;
  self.view_ = nullptr;
  gtk_main_quit();
}

void GtkShell::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer raw) {
  auto& self = *static_cast<GtkShell*>(raw);
  if (event == WEBKIT_LOAD_COMMITTED) self.core_->page_changed();
  if (event == WEBKIT_LOAD_FINISHED && self.test_script_path_ && !self.test_started_ &&
      is_page_origin(webkit_web_view_get_uri(view))) {
    self.test_started_ = true;
    self.start_test_script();
  }
}

}  // namespace ovix::shell::gtk
