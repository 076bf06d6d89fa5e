// Files dragged onto the web view. The view's own drag handling is kept for everything else;
// drags that carry files are taken before WebKit sees them, and their paths go to the page as
// drag-and-drop events.
#include "gtk_shell.hpp"

namespace ovix::shell::gtk {
namespace {

GdkAtom uri_list_atom() { return gdk_atom_intern_static_string("text/uri-list"); }

bool carries_files(GdkDragContext* context) {
  for (GList* target = gdk_drag_context_list_targets(context); target != nullptr; target = target->next) {
    if (GDK_POINTER_TO_ATOM(target->data) == uri_list_atom()) return true;
  }
  return false;
}

GdkDragAction copy_action(GdkDragContext* context) {
  return (gdk_drag_context_get_actions(context) & GDK_ACTION_COPY) != 0
             ? GDK_ACTION_COPY
             : gdk_drag_context_get_suggested_action(context);
}

}  // namespace

void GtkShell::connect_file_drops() {
  GtkWidget* view = GTK_WIDGET(view_);
  g_signal_connect(view, "drag-motion", G_CALLBACK(on_drag_motion), this);
  g_signal_connect(view, "drag-drop", G_CALLBACK(on_drag_drop), this);
  g_signal_connect(view, "drag-data-received", G_CALLBACK(on_drag_data_received), this);
  g_signal_connect(view, "drag-leave", G_CALLBACK(on_drag_leave), this);
}

gboolean GtkShell::on_drag_motion(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time,
                                  gpointer raw) {
  if (!carries_files(context)) return FALSE;
  auto& self = *static_cast<GtkShell*>(raw);
  if (self.leave_source_ != 0) {  // still over the view after all
    g_source_remove(self.leave_source_);
    self.leave_source_ = 0;
  }
  auto step = self.drag_.motion(x, y);
  if (step.need_paths) gtk_drag_get_data(widget, context, uri_list_atom(), time);
  if (step.event) self.core_->emit(step.event->name, step.event->payload);
  gdk_drag_status(context, copy_action(context), time);
  return TRUE;
}

gboolean GtkShell::on_drag_drop(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time, gpointer raw) {
  if (!carries_files(context)) return FALSE;
  auto& self = *static_cast<GtkShell*>(raw);
  if (self.leave_source_ != 0) {  // GTK reports a leave just before every drop
    g_source_remove(self.leave_source_);
    self.leave_source_ = 0;
  }
  self.drag_.drop(x, y);
  gtk_drag_get_data(widget, context, uri_list_atom(), time);
  return TRUE;
}

void GtkShell::on_drag_data_received(GtkWidget* widget, GdkDragContext* context, gint, gint, GtkSelectionData* data,
                                     guint, guint time, gpointer raw) {
  auto& self = *static_cast<GtkShell*>(raw);
  if (!carries_files(context) || !self.drag_.active()) return;
  g_signal_stop_emission_by_name(widget, "drag-data-received");
  const auto* bytes = reinterpret_cast<const char*>(gtk_selection_data_get_data(data));
  const gint length = gtk_selection_data_get_length(data);
  auto paths = paths_from_uri_list(bytes != nullptr && length > 0 ? std::string_view(bytes, length) : "");
  auto event = self.drag_.paths_arrived(std::move(paths));
  if (event && event->name == "ovix://drag-drop") gtk_drag_finish(context, TRUE, FALSE, time);
  if (event) self.core_->emit(event->name, event->payload);
}

void GtkShell::on_drag_leave(GtkWidget* widget, GdkDragContext* context, guint, gpointer raw) {
  auto& self = *static_cast<GtkShell*>(raw);
  if (!carries_files(context) || !self.drag_.active()) return;
  g_signal_stop_emission_by_name(widget, "drag-leave");
  // A drop may follow at once; the leave counts only when none does.
  if (self.leave_source_ == 0) self.leave_source_ = g_idle_add(on_drag_leave_settled, raw);
}

gboolean GtkShell::on_drag_leave_settled(gpointer raw) {
  auto& self = *static_cast<GtkShell*>(raw);
  self.leave_source_ = 0;
  if (auto event = self.drag_.left()) self.core_->emit(event->name, event->payload);
  return G_SOURCE_REMOVE;
}

}  // namespace ovix::shell::gtk
