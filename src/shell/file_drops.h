#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>
#include <vector>

#include "lib/event_sink.h"
#include "shell/drag_events.h"

namespace reelwise::shell {

// Takes drags of files from other programs off the web view and tells the page about them as
// drag events with real paths. Drags that start inside the page stay WebKit's.
class FileDrops {
 public:
  FileDrops(WebKitWebView* view, EventSink& events, ffmpeg::GrantedPaths& grants);
  ~FileDrops();
  FileDrops(const FileDrops&) = delete;
  FileDrops& operator=(const FileDrops&) = delete;

 private:
  static gboolean on_motion(GtkWidget*, GdkDragContext*, gint x, gint y, guint time, gpointer);
  static void on_leave(GtkWidget*, GdkDragContext*, guint time, gpointer);
  static gboolean on_drop(GtkWidget*, GdkDragContext*, gint x, gint y, guint time, gpointer);
  static void on_data(GtkWidget*, GdkDragContext*, gint x, gint y, GtkSelectionData*, guint info,
                      guint time, gpointer);
  static gboolean on_leave_settled(gpointer self);

  bool is_file_drag(GdkDragContext* context) const;
  void begin(GdkDragContext* context, guint time);
  void finish_drop(guint time);
  // Drops the leave still waiting to be settled, if any: the drag went on.
  void cancel_leave();
  void reset();

  GtkWidget* view_;
  EventSink& events_;
  ffmpeg::GrantedPaths& grants_;
  GdkAtom uri_list_;

  // The drag under way, if any. GTK reports leave before drop, so leave is settled one main-loop
  // turn later, unless a drop came in between.
  GdkDragContext* context_ = nullptr;
  bool have_paths_ = false;
  bool drop_pending_ = false;
  guint drop_time_ = 0;
  std::vector<std::string> paths_;
  DragPoint point_;
  guint leave_source_ = 0;
};

}  // namespace reelwise::shell
