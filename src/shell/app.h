#pragma once

#include <filesystem>

#include "app/host_commands.h"
#include "shell/appearance.h"
#include "shell/bridge.h"
#include "shell/close_signals.h"
#include "shell/file_drops.h"
#include "shell/main_window.h"
#include "shell/outbox.h"
#include "shell/pending_replies.h"
#include "shell/shell_services.h"

namespace reelwise::shell {

// The desktop shell around the host: the window, the bridge to the page and its services.
class App {
 public:
  // `program` is the running program's file, read at start-up: the updater replaces the copy it
  // belongs to, and a restart starts it again.
  App(const std::filesystem::path& data_dir, bool automated, const std::filesystem::path& program);
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Shows the window and runs the main loop until the window is closed, or until a signal tells
  // the program to end, which counts as a close; then ends every engine process and waits for
  // the host's tasks before the window goes away.
  int run();

  // Whether the page asked for a restart (after an update) rather than the window being closed.
  bool restart_requested() const { return restart_requested_; }

 private:
  // Hides the window and ends the main loop; run() then winds the host down.
  void close();

  // Declared in the order they are built; each member uses only those above it.
  MainWindow window_;
  PendingReplies replies_;
  Outbox outbox_;
  app::HostCommands commands_;
  bool restart_requested_ = false;
  ShellContext shell_;
  Appearance appearance_;
  FileDrops drops_;
  Bridge bridge_;
  CloseSignals close_signals_;
};

}  // namespace reelwise::shell
