// Test hook, used only by the application tests and off unless its variables are set:
//   OVIX_TEST_SCRIPT=<file>      once the page has loaded, the file's text runs in the page as
//                                the body of an async function; its result is printed to
//                                standard output as one line "ovix-test-result <JSON>", and the
//                                application quits.
//                                While it runs, each new document title is printed as a line
//                                "ovix-test-title <title>", so that a script can tell the test
//                                where it is; and each time a message box gets the keyboard, a
//                                line "ovix-test-dialog-focus <JSON>": the labels of the focused
//                                and the default widget ("focus", "default") and whether the
//                                focus is drawn ("focusVisible").
//   OVIX_TEST_SCREENSHOT=<png>   before quitting, the visible page is saved there.
//   OVIX_TEST_WINDOW_SIZE=<w>x<h> the window opens at that size (read where the window is made).
#include <cstdio>
#include <fstream>
#include <sstream>

#include "gtk_shell.hpp"

namespace ovix::shell::gtk {
namespace {

Json widget_label(GtkWidget* widget) {
  if (widget == nullptr) return nullptr;
  if (!GTK_IS_BUTTON(widget)) return G_OBJECT_TYPE_NAME(widget);
  const char* text = gtk_button_get_label(GTK_BUTTON(widget));
  return text != nullptr ? text : "";
}

gboolean print_dialog_focus(GtkWidget* dialog, GdkEvent*, gpointer) {
  GtkWindow* window = GTK_WINDOW(dialog);
  const Json report{{"focus", widget_label(gtk_window_get_focus(window))},
                    {"default", widget_label(gtk_window_get_default_widget(window))},
                    {"focusVisible", gtk_window_get_focus_visible(window) != FALSE}};
  std::printf("ovix-test-dialog-focus %s\n", report.dump().c_str());
  std::fflush(stdout);
  return FALSE;
}

}  // namespace

void GtkShell::start_test_script() {
  std::ifstream file(*test_script_path_);
  std::stringstream body;
  body << file.rdbuf();
  if (!file) return finish_test(Json{{"hookError", "cannot read " + *test_script_path_}}.dump());
  const std::string script = body.str();
  g_signal_connect(view_, "notify::title", G_CALLBACK(+[](WebKitWebView* view, GParamSpec*, gpointer) {
                     const char* title = webkit_web_view_get_title(view);
                     std::printf("ovix-test-title %s\n", title != nullptr ? title : "");
                     std::fflush(stdout);
                   }),
                   nullptr);
  webkit_web_view_call_async_javascript_function(
      view_, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr, "ovix-test-script", nullptr,
      +[](GObject* view, GAsyncResult* result, gpointer raw) {
        GError* error = nullptr;
        auto value =
            adopt(webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error));
        GErrorPtr owned(error);
        std::string json = "null";
        if (owned) {
          json = Json{{"hookError", owned->message}}.dump();
        } else if (value && !jsc_value_is_undefined(value.get())) {
          GCharPtr text(jsc_value_to_json(value.get(), 0));
          if (text) json = text.get();
        }
        static_cast<GtkShell*>(raw)->finish_test(json);
      },
      this);
}

void GtkShell::finish_test(const std::string& result_json) {
  std::printf("ovix-test-result %s\n", result_json.c_str());
  std::fflush(stdout);
  if (window_ == nullptr) return;  // closed meanwhile
  if (!screenshot_path_) {
    gtk_widget_destroy(window_);
    return;
  }
  webkit_web_view_get_snapshot(
      view_, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
      +[](GObject* view, GAsyncResult* result, gpointer raw) {
        auto& self = *static_cast<GtkShell*>(raw);
        GError* error = nullptr;
        const CairoSurfacePtr surface(webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(view), result, &error));
        GErrorPtr owned(error);
        if (surface) {
          cairo_surface_write_to_png(surface.get(), self.screenshot_path_->c_str());
        } else {
          std::fprintf(stderr, "screenshot failed: %s\n", owned ? owned->message : "");
        }
        if (self.window_ != nullptr) gtk_widget_destroy(self.window_);
      },
      this);
}

void GtkShell::report_dialog_focus(GtkWidget* dialog) {
  g_signal_connect_after(dialog, "focus-in-event", G_CALLBACK(print_dialog_focus), nullptr);
}

}  // namespace ovix::shell::gtk
