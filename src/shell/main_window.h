#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <functional>

#include "shell/gobject_ptr.h"

namespace reelwise::shell {

// The only window, "main": a GTK window holding the web view that shows the built-in front end.
// Navigation stays inside the app's origin and no other window opens.
class MainWindow {
 public:
  // `data_dir` keeps the web view's data (localStorage among it). With `automated` set the view
  // is built for a WebDriver session (test builds only). The front end starts loading at once, so
  // the web process starts while the rest of the app is set up; the page's files are served, and
  // its calls answered, only once the main loop runs.
  MainWindow(const std::filesystem::path& data_dir, bool automated, std::function<void()> on_close);
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  GtkWindow* window() const { return GTK_WINDOW(window_); }
  WebKitWebView* view() const { return view_; }
  WebKitWebContext* context() const { return context_.get(); }
  WebKitUserContentManager* content() const { return content_.get(); }

  void show();
  void hide();

 private:
  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
  static void on_view_close(WebKitWebView*, gpointer self);

  GObjectPtr<WebKitWebContext> context_;
  GObjectPtr<WebKitUserContentManager> content_;
  GtkWidget* window_;
  WebKitWebView* view_;  // owned by window_
  std::function<void()> on_close_;
};

}  // namespace reelwise::shell
