#pragma once

#include <filesystem>

#include "lib/host_commands.h"
#include "shell/appearance.h"
#include "shell/bridge.h"
#include "shell/file_drops.h"
#include "shell/main_window.h"
#include "shell/outbox.h"
#include "shell/pending_replies.h"
#include "shell/shell_services.h"

namespace reelwise::shell {

// The desktop shell around the host: the window, the bridge to the page and its services.
class App {
 public:
  App(const std::filesystem::path& data_dir, bool automated);
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Shows the window and runs the main loop until the window is closed; then ends every engine
  // process and waits for the host's tasks before the window goes away.
  int run();

 private:
  // Declared in the order they are built; each member uses only those above it.
  MainWindow window_;
  PendingReplies replies_;
  Outbox outbox_;
  HostCommands host_;
  ShellContext shell_;
  Appearance appearance_;
  FileDrops drops_;
  Bridge bridge_;
};

}  // namespace reelwise::shell
