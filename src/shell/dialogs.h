#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <string>
#include <vector>

namespace reelwise::shell {

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;  // without the dot, e.g. "mp4"
};

struct OpenDialog {
  bool folder = false;  // choose a folder instead of files
  bool multiple = false;
  std::vector<FileFilter> filters;
  std::string title;
};

// Shows the system's open dialog over the window; `done` gets the chosen paths, none when the
// user cancelled.
void show_open_dialog(GtkWindow* parent, const OpenDialog& dialog,
                      std::function<void(std::vector<std::string>)> done);

enum class MessageKind { kInfo, kWarning, kError };

struct MessageBox {
  std::string title;
  std::string message;
  MessageKind kind = MessageKind::kInfo;
  bool confirm = false;  // OK and Cancel instead of OK alone
};

// Shows a native message box over the window; `done` gets whether the user picked OK.
void show_message_box(GtkWindow* parent, const MessageBox& box, std::function<void(bool)> done);

// Replaces the page's alert and confirm with native message boxes.
void use_native_script_dialogs(WebKitWebView* view, GtkWindow* parent);

}  // namespace reelwise::shell
