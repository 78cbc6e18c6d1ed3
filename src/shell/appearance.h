#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "shell/gobject_ptr.h"

namespace reelwise::shell {

// Keeps the page's light or dark appearance in step with the desktop. WebKit follows GTK's
// dark-theme setting on its own; the desktop portal's colour scheme is fed into that setting here.
// The web view's background follows too, so no white frame shows before the page paints.
class Appearance {
 public:
  explicit Appearance(WebKitWebView* view);
  ~Appearance();
  Appearance(const Appearance&) = delete;
  Appearance& operator=(const Appearance&) = delete;

 private:
  static void on_portal_read(GObject* bus, GAsyncResult* result, gpointer self);
  static void on_setting_changed(GDBusConnection*, const char*, const char*, const char*,
                                 const char*, GVariant* parameters, gpointer self);
  static void on_gtk_setting(GObject*, GParamSpec*, gpointer self);
  void apply_portal_scheme(GVariant* value);
  void paint_background();

  WebKitWebView* view_;
  GtkSettings* settings_;
  GObjectPtr<GDBusConnection> bus_;
  GObjectPtr<GCancellable> cancellable_;
  guint subscription_ = 0;
};

}  // namespace reelwise::shell
