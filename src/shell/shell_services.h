#pragma once

#include <gtk/gtk.h>

#include <functional>

#include "ffmpeg/granted_paths.h"
#include "lib/command_table.h"
#include "lib/event_sink.h"

namespace reelwise::shell {

// What the shell's own services act on.
struct ShellContext {
  GtkWindow* window;
  EventSink& events;
  ffmpeg::GrantedPaths& grants;   // every path the user chose in a dialog or dropped
  std::function<void()> restart;  // ends the main loop; the program then starts itself again
};

// Adds the rows of the shell's services, all immediate, to the command table: dialog.open,
// dialog.message, dialog.confirm, opener.open_url, opener.reveal, window.set_title, app.version,
// app.links, process.restart (and test.drop in a test build). They run on the main thread and
// answer there, at once or when the user has answered.
void add_shell_commands(CommandTable& table, ShellContext& shell);

}  // namespace reelwise::shell
