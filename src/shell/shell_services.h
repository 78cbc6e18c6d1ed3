#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string_view>

#include "lib/event_sink.h"
#include "lib/host_commands.h"
#include "lib/json.h"
#include "update/update_calls.h"

namespace reelwise::shell {

// What the shell's own services act on.
struct ShellContext {
  GtkWindow* window;
  EventSink& events;
  update::UpdaterCalls& updater;
  std::function<void()> restart;  // ends the main loop; the program then starts itself again
};

// The shell's services the page may call besides the host commands: dialog.open, dialog.message,
// dialog.confirm, opener.open_url, opener.reveal, window.set_title, app.version, app.links,
// updater.check, updater.download_and_install, process.restart (and test.drop in a test build).
// Returns false when `name` is none of them; otherwise the call is answered through `reply`, on the
// main thread.
bool call_shell_service(ShellContext& shell, std::string_view name, const Json& args, Reply& reply);

}  // namespace reelwise::shell
