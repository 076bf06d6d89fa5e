// Native dialogs: the message box of "plugin:dialog|message" and the file-open dialog of the
// command table. Both run on the UI thread without a nested main loop.
#include <future>

#include <fmt/format.h>

#include "gtk_shell.hpp"
#include "shell/file_filters.hpp"

namespace ovix::shell::gtk {
namespace {

using Picked = Result<std::optional<std::vector<std::string>>>;

GtkMessageType message_type(MessageKind kind) {
  switch (kind) {
    case MessageKind::warning: return GTK_MESSAGE_WARNING;
    case MessageKind::error: return GTK_MESSAGE_ERROR;
    case MessageKind::info: break;
  }
  return GTK_MESSAGE_INFO;
}

GtkButtonsType buttons_type(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::ok_cancel: return GTK_BUTTONS_OK_CANCEL;
    case MessageButtons::yes_no: return GTK_BUTTONS_YES_NO;
    case MessageButtons::ok: break;
  }
  return GTK_BUTTONS_OK;
}

MessageResponse message_response(gint response) {
  switch (response) {
    case GTK_RESPONSE_OK: return MessageResponse::ok;
    case GTK_RESPONSE_CANCEL: return MessageResponse::cancel;
    case GTK_RESPONSE_YES: return MessageResponse::yes;
    case GTK_RESPONSE_NO: return MessageResponse::no;
    default: return MessageResponse::closed;
  }
}

template <class T>
void delete_closure(gpointer data, GClosure*) {
  delete static_cast<T*>(data);
}

// The chosen files as local paths; an entry without one is an error.
Picked chosen_paths(GtkFileChooser* chooser) {
  std::vector<std::string> paths;
  const GObjectListPtr files(gtk_file_chooser_get_files(chooser));
  std::optional<std::string> error;
  for (GSList* item = files.get(); item != nullptr; item = item->next) {
    GFile* file = G_FILE(item->data);
    if (GCharPtr path{g_file_get_path(file)}) {
      paths.emplace_back(path.get());
    } else if (!error) {
      error = fmt::format("chosen file has no local path: {}", GCharPtr(g_file_get_uri(file)).get());
    }
  }
  if (error) return fail(std::move(*error));
  return std::optional<std::vector<std::string>>{std::move(paths)};
}

}  // namespace

// One file-dialog request: the worker thread waits on the future; the first answer wins.
struct GtkShell::PendingPick {
  std::promise<Picked> promise;
  std::once_flag answered;
  void answer(Picked picked) {
    std::call_once(answered, [&] { promise.set_value(std::move(picked)); });
  }
};

void GtkShell::show_message_box(const MessageBox& box, std::function<void(MessageResponse)> done) {
  GtkWidget* dialog =
      gtk_message_dialog_new(GTK_WINDOW(window_), GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                             message_type(box.kind), buttons_type(box.buttons), "%s", box.message.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), box.title.c_str());
  using Done = std::function<void(MessageResponse)>;
  g_signal_connect_data(dialog, "response", G_CALLBACK(+[](GtkDialog* shown, gint response, gpointer data) {
                          // Take the callback first: destroying the dialog frees the closure data.
                          Done finish = std::move(*static_cast<Done*>(data));
                          gtk_widget_destroy(GTK_WIDGET(shown));
                          finish(message_response(response));
                        }),
                        new Done(std::move(done)), delete_closure<Done>, GConnectFlags(0));
  if (box.buttons == MessageButtons::yes_no) {
    // A question defaults to No: Return on a freshly opened box answers it.
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_NO);
    gtk_widget_grab_focus(gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_NO));
  }
  // The toolkit draws the focus only once a key has been used (mapping the box resets it to its
  // parent's): the box shows at once which button Return presses.
  g_signal_connect_after(
      dialog, "map",
      G_CALLBACK(+[](GtkWidget* shown, gpointer) { gtk_window_set_focus_visible(GTK_WINDOW(shown), TRUE); }), nullptr);
  if (test_script_path_) report_dialog_focus(dialog);
  gtk_widget_show(dialog);
}

Result<std::optional<std::vector<std::string>>> GtkShell::pick_files(const std::string& title,
                                                                     const std::vector<PickFilesFilter>& filters) {
  if (g_main_context_is_owner(g_main_context_default())) return fail("file dialog requested on the UI thread");
  auto pending = std::make_shared<PendingPick>();
  auto result = pending->promise.get_future();
  {
    std::lock_guard lock(mutex_);
    if (!accepting_jobs_) return std::optional<std::vector<std::string>>{};
    pending_picks_.push_back(pending);
  }
  post_to_ui([this, pending, title, filters] { show_file_chooser(pending, title, filters); });
  Picked picked = result.get();
  std::lock_guard lock(mutex_);
  pending_picks_.remove_if([&](const auto& weak) { return weak.expired() || weak.lock() == pending; });
  return picked;
}

void GtkShell::show_file_chooser(std::shared_ptr<PendingPick> pending, const std::string& title,
                                 const std::vector<PickFilesFilter>& filters) {
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      title.empty() ? nullptr : title.c_str(), GTK_WINDOW(window_), GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_select_multiple(chooser, TRUE);
  for (const auto& filter : filters) {
    GtkFileFilter* choice = gtk_file_filter_new();
    gtk_file_filter_set_name(choice, filter.name.c_str());
    for (const auto& extension : filter.extensions) {
      gtk_file_filter_add_pattern(choice, extension_pattern(extension).c_str());
    }
    gtk_file_chooser_add_filter(chooser, choice);  // takes the floating reference
  }
  using Pending = std::shared_ptr<PendingPick>;
  g_signal_connect_data(dialog, "response", G_CALLBACK(+[](GtkNativeDialog* shown, gint response, gpointer data) {
                          Pending request = *static_cast<Pending*>(data);
                          if (response == GTK_RESPONSE_ACCEPT) {
                            request->answer(chosen_paths(GTK_FILE_CHOOSER(shown)));
                          } else {
                            request->answer(std::optional<std::vector<std::string>>{});
                          }
                          // The reference taken at creation, dropped once the signal has been delivered.
                          g_idle_add(
                              +[](gpointer object) {
                                g_object_unref(object);
                                return gboolean(G_SOURCE_REMOVE);
                              },
                              shown);
                        }),
                        new Pending(std::move(pending)), delete_closure<Pending>, GConnectFlags(0));
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

void GtkShell::cancel_pending_picks() {
  std::lock_guard lock(mutex_);
  for (auto& weak : pending_picks_) {
    if (auto pending = weak.lock()) pending->answer(std::optional<std::vector<std::string>>{});
  }
  pending_picks_.clear();
}

}  // namespace ovix::shell::gtk
