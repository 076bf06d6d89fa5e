// The anchor of bench/page: the least a WebKitGTK 4.1 program needs to show a page and answer its
// calls. One window, one web view with the application's own settings (shell/gtk/view_settings:
// compositing off where the application turns it off), a trivial page from a custom scheme, one
// script message handler with reply. It runs a script in the page the way the application's test
// hook does, so that the benchmark drives both programs with the same scripts and reads the same
// lines:
//
//   OVIX_TEST_SCRIPT=<file>        once the page has loaded, the file's text runs in the page as
//                                  the body of an async function; its result is printed as
//                                  "ovix-test-result <JSON>" and the program quits. Each new
//                                  document title is printed as "ovix-test-title <title>".
//   OVIX_TEST_WINDOW_SIZE=<w>x<h>  the window's size (default 1024x720).
//   BARE_REPLY_FILE=<file>         the text that the "big" call answers.
//
// The handler "bare" answers {"cmd": "echo"} with the reply text {"ok":true,"value":null} and
// {"cmd": "big", "args": {"as": "object" | "string"}} with the file's text, handed to WebKit as
// a value built from the JSON text or as the text itself.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "shell/gtk/view_settings.hpp"

namespace {

constexpr const char* kPage =
    "<!doctype html><html><head><meta charset=\"utf-8\"><title>Bare</title></head>"
    "<body><h1>Bare</h1><p>A trivial page.</p></body></html>";

struct Bare {
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  std::string script;
  std::string big;
  bool started = false;
};

std::string read_file(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void on_scheme_request(WebKitURISchemeRequest* request, gpointer) {
  GInputStream* stream = g_memory_input_stream_new_from_data(kPage, -1, nullptr);
  webkit_uri_scheme_request_finish(request, stream, -1, "text/html");
  g_object_unref(stream);
}

std::string text_member(JSCValue* object, const char* name) {
  if (!jsc_value_is_object(object)) return {};
  JSCValue* member = jsc_value_object_get_property(object, name);
  std::string text;
  if (jsc_value_is_string(member)) {
    char* raw = jsc_value_to_string(member);
    text = raw;
    g_free(raw);
  }
  g_object_unref(member);
  return text;
}

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer raw) {
  auto& bare = *static_cast<Bare*>(raw);
  JSCContext* context = jsc_value_get_context(value);
  const std::string cmd = text_member(value, "cmd");
  JSCValue* answer = nullptr;
  if (cmd == "big") {
    JSCValue* args = jsc_value_object_get_property(value, "args");
    const bool as_string = text_member(args, "as") == "string";
    g_object_unref(args);
    answer = as_string ? jsc_value_new_string(context, bare.big.c_str())
                       : jsc_value_new_from_json(context, bare.big.c_str());
  } else {
    answer = jsc_value_new_string(context, "{\"ok\":true,\"value\":null}");
  }
  webkit_script_message_reply_return_value(reply, answer);
  g_object_unref(answer);
  return TRUE;
}

void on_title(WebKitWebView* view, GParamSpec*, gpointer) {
  const char* title = webkit_web_view_get_title(view);
  std::printf("ovix-test-title %s\n", title != nullptr ? title : "");
  std::fflush(stdout);
}

void on_script_done(GObject* view, GAsyncResult* result, gpointer raw) {
  auto& bare = *static_cast<Bare*>(raw);
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  std::string json = "null";
  if (error != nullptr) {
    json = std::string("{\"hookError\":\"script failed\"}");
    std::fprintf(stderr, "script failed: %s\n", error->message);
    g_error_free(error);
  } else if (value != nullptr && !jsc_value_is_undefined(value)) {
    char* text = jsc_value_to_json(value, 0);
    if (text != nullptr) json = text;
    g_free(text);
  }
  if (value != nullptr) g_object_unref(value);
  std::printf("ovix-test-result %s\n", json.c_str());
  std::fflush(stdout);
  gtk_widget_destroy(bare.window);
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer raw) {
  auto& bare = *static_cast<Bare*>(raw);
  if (event != WEBKIT_LOAD_FINISHED || bare.started || bare.script.empty()) return;
  bare.started = true;
  g_signal_connect(view, "notify::title", G_CALLBACK(on_title), nullptr);
  webkit_web_view_call_async_javascript_function(view, bare.script.c_str(), static_cast<gssize>(bare.script.size()),
                                                 nullptr, nullptr, "bare-script", nullptr, on_script_done, raw);
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  Bare bare;
  if (const char* script = std::getenv("OVIX_TEST_SCRIPT"); script != nullptr && *script != '\0') {
    bare.script = read_file(script);
  }
  if (const char* big = std::getenv("BARE_REPLY_FILE"); big != nullptr && *big != '\0') bare.big = read_file(big);
  int width = 1024;
  int height = 720;
  if (const char* size = std::getenv("OVIX_TEST_WINDOW_SIZE"); size != nullptr) {
    std::sscanf(size, "%dx%d", &width, &height);
  }

  WebKitWebContext* context = webkit_web_context_new();
  webkit_security_manager_register_uri_scheme_as_secure(webkit_web_context_get_security_manager(context), "bare");
  webkit_web_context_register_uri_scheme(context, "bare", on_scheme_request, nullptr, nullptr);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  g_signal_connect(content, "script-message-with-reply-received::bare", G_CALLBACK(on_message), &bare);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "bare", nullptr);

  bare.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(bare.window), width, height);
  g_signal_connect(bare.window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  bare.view = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content, nullptr));
  ovix::shell::gtk::apply_view_settings(webkit_web_view_get_settings(bare.view), !bare.script.empty());
  g_signal_connect(bare.view, "load-changed", G_CALLBACK(on_load_changed), &bare);
  gtk_container_add(GTK_CONTAINER(bare.window), GTK_WIDGET(bare.view));
  webkit_web_view_load_uri(bare.view, "bare://page/index.html");
  gtk_widget_show_all(bare.window);
  gtk_main();
  g_object_unref(content);
  g_object_unref(context);
  return 0;
}
