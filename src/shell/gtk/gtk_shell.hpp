#pragma once
// The Linux window shell: GTK 3 window, WebKitGTK 4.1 web view serving the page under its own
// scheme, the script bridge, native dialogs and file drops.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "gobject.hpp"
#include "shell/backend.hpp"
#include "shell/bridge.hpp"
#include "shell/drop.hpp"
#include "shell/shell.hpp"

namespace ovix::shell::gtk {

class GtkShell final : public WindowShell, public Backend {
 public:
  GtkShell() = default;
  ~GtkShell() override;

  // WindowShell
  Result<void> open(const config::AppContext& context, AppState& state) override;
  void run_event_loop() override;

  // DesktopHost: called from a worker thread; the dialog runs on the UI thread.
  Result<std::optional<std::vector<std::string>>> pick_files(const std::string& title,
                                                             const std::vector<PickFilesFilter>& filters) override;

  // Backend
  void post_to_ui(std::function<void()> job) override;
  void evaluate_script(const std::string& script) override;
  void show_message_box(const MessageBox& box, std::function<void(MessageResponse)> done) override;
  Result<void> open_uri(const std::string& uri) override;

 private:
  struct PendingPick;

  void build_web_view(const config::AppContext& context);
  void connect_file_drops();
  void show_file_chooser(std::shared_ptr<PendingPick> pending, const std::string& title,
                         const std::vector<PickFilesFilter>& filters);
  void cancel_pending_picks();

  // Signal handlers: short, they hand the work to the platform-neutral pieces.
  static void on_scheme_request(WebKitURISchemeRequest* request, gpointer self);
  static gboolean on_script_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                    gpointer self);
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer self);
  static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer);
  // The user closes the window: the page is told first (closing_page_script), so that what must
  // not outlive the window ends with it; the window goes once the page is done.
  static gboolean on_delete_event(GtkWidget*, GdkEvent*, gpointer self);
  static void on_destroy(GtkWidget*, gpointer self);
  void close_window();
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static gboolean on_drag_motion(GtkWidget*, GdkDragContext*, gint x, gint y, guint time, gpointer self);
  static gboolean on_drag_drop(GtkWidget*, GdkDragContext*, gint x, gint y, guint time, gpointer self);
  static void on_drag_data_received(GtkWidget*, GdkDragContext*, gint x, gint y, GtkSelectionData*, guint info,
                                    guint time, gpointer self);
  static void on_drag_leave(GtkWidget*, GdkDragContext*, guint time, gpointer self);
  static gboolean on_drag_leave_settled(gpointer self);

  // The opt-in test hook (OVIX_TEST_SCRIPT, OVIX_TEST_SCREENSHOT): see gtk_test_hook.cpp.
  void start_test_script();
  void finish_test(const std::string& result_json);
  // Prints which button of a message box has the focus, each time the box gets the keyboard.
  static void report_dialog_focus(GtkWidget* dialog);

  const config::AppContext* context_ = nullptr;
  std::unique_ptr<ShellCore> core_;
  GtkWidget* window_ = nullptr;    // owned by GTK as a toplevel; null once destroyed
  WebKitWebView* view_ = nullptr;  // owned by the window; null once it is destroyed
  bool closing_ = false;           // the page has been told that the window closes
  guint close_limit_ = 0;          // the source that closes the window when the page does not answer
  GObjectPtr<WebKitWebContext> web_context_;
  GObjectPtr<WebKitUserContentManager> content_;

  DragSession drag_;
  guint leave_source_ = 0;

  std::mutex mutex_;
  bool accepting_jobs_ = false;
  std::list<std::weak_ptr<PendingPick>> pending_picks_;

  std::optional<std::string> test_script_path_;
  std::optional<std::string> screenshot_path_;
  bool test_started_ = false;
};

}  // namespace ovix::shell::gtk
