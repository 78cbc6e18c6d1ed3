/*
 * Follows one file drag at a time through GTK's signals. The first motion asks for the URI list
 * and the answer comes later in on_data, so a drop can arrive before the paths are known.
 * have_paths_ and drop_pending_ record what has happened so far, and whichever of data and drop
 * comes second finishes the drop. Apart from a motion, which can begin a new drag, signals for a
 * context other than context_ are left to the view's other handlers.
 */
#include "shell/file_drops.h"

#include "shell/gobject_ptr.h"

namespace reelwise::shell {
namespace {

std::vector<std::string> local_paths(GtkSelectionData* data) {
  std::vector<std::string> paths;
  char** uris = gtk_selection_data_get_uris(data);
  // The list is null when the selection holds no URIs. A URI that names no local file, such as an
  // http one, is skipped, so the result can be empty.
  for (char** uri = uris; uri && *uri; ++uri) {
    GCharPtr path(g_filename_from_uri(*uri, nullptr, nullptr));
    if (path) paths.emplace_back(path.get());
  }
  g_strfreev(uris);
  return paths;
}

}  // namespace

FileDrops::FileDrops(WebKitWebView* view, EventSink& events, ffmpeg::GrantedPaths& grants)
    : view_(GTK_WIDGET(view)),
      events_(events),
      grants_(grants),
      uri_list_(gdk_atom_intern_static_string("text/uri-list")) {
  // Connected before WebKit's own handlers run, so a file drag handled here never reaches it.
  g_signal_connect(view_, "drag-motion", G_CALLBACK(on_motion), this);
  g_signal_connect(view_, "drag-leave", G_CALLBACK(on_leave), this);
  g_signal_connect(view_, "drag-drop", G_CALLBACK(on_drop), this);
  g_signal_connect(view_, "drag-data-received", G_CALLBACK(on_data), this);
}

FileDrops::~FileDrops() {
  // A waiting idle callback holds a raw pointer to this object.
  cancel_leave();
  g_signal_handlers_disconnect_by_data(view_, this);
}

bool FileDrops::is_file_drag(GdkDragContext* context) const {
  // GTK knows the source widget only for drags that began in this program.
  if (gtk_drag_get_source_widget(context)) return false;
  return g_list_find(gdk_drag_context_list_targets(context), uri_list_) != nullptr;
}

gboolean FileDrops::on_motion(GtkWidget*, GdkDragContext* context, gint x, gint y, guint time,
                              gpointer data) {
  auto* self = static_cast<FileDrops*>(data);
  if (context != self->context_) {
    if (!self->is_file_drag(context)) return FALSE;
    self->begin(context, time);
  }
  self->cancel_leave();
  self->point_ = {static_cast<double>(x), static_cast<double>(y)};
  // Until the paths arrive only the point is kept, and the enter event then carries the latest
  // one; over is never sent ahead of enter.
  if (self->have_paths_) emit_drag_over(self->events_, self->point_);
  gdk_drag_status(context, GDK_ACTION_COPY, time);
  return TRUE;
}

void FileDrops::on_leave(GtkWidget* widget, GdkDragContext* context, guint, gpointer data) {
  auto* self = static_cast<FileDrops*>(data);
  if (context != self->context_) return;
  // This signal has no return value to claim it with, so the emission is stopped by name.
  g_signal_stop_emission_by_name(widget, "drag-leave");
  if (self->leave_source_ == 0) self->leave_source_ = g_idle_add(on_leave_settled, self);
}

gboolean FileDrops::on_leave_settled(gpointer data) {
  auto* self = static_cast<FileDrops*>(data);
  // Cleared because the source ends with this call, and cancel_leave must not remove an id that is
  // gone.
  self->leave_source_ = 0;
  if (!self->drop_pending_) {
    if (self->have_paths_) emit_drag_leave(self->events_);
    self->reset();
  }
  return G_SOURCE_REMOVE;
}

gboolean FileDrops::on_drop(GtkWidget*, GdkDragContext* context, gint x, gint y, guint time,
                            gpointer data) {
  auto* self = static_cast<FileDrops*>(data);
  if (context != self->context_) return FALSE;
  self->cancel_leave();
  self->point_ = {static_cast<double>(x), static_cast<double>(y)};
  self->drop_pending_ = true;
  self->drop_time_ = time;
  if (self->have_paths_) self->finish_drop(time);
  return TRUE;
}

void FileDrops::on_data(GtkWidget* widget, GdkDragContext* context, gint, gint,
                        GtkSelectionData* selection, guint, guint, gpointer data) {
  auto* self = static_cast<FileDrops*>(data);
  if (context != self->context_) return;
  g_signal_stop_emission_by_name(widget, "drag-data-received");
  self->paths_ = local_paths(selection);
  self->have_paths_ = true;
  emit_drag_enter(self->events_, self->paths_, self->point_);
  if (self->drop_pending_) self->finish_drop(self->drop_time_);
}

// The data is asked for on the first motion; its paths come with the enter event.
void FileDrops::begin(GdkDragContext* context, guint time) {
  reset();
  context_ = context;
  gtk_drag_get_data(view_, context, uri_list_, time);
}

void FileDrops::finish_drop(guint time) {
  // Must come before reset, which clears the paths and the context used here.
  emit_drag_drop(events_, grants_, paths_, point_);
  gtk_drag_finish(context_, TRUE, FALSE, time);
  reset();
}

void FileDrops::cancel_leave() {
  if (leave_source_ == 0) return;
  g_source_remove(leave_source_);
  leave_source_ = 0;
}

void FileDrops::reset() {
  context_ = nullptr;
  have_paths_ = false;
  drop_pending_ = false;
  paths_.clear();
}

}  // namespace reelwise::shell
