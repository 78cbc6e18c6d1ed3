/*
 * Builds the shell's parts around one window and runs them on the GTK main loop. A close, a signal
 * and a restart request all end that loop, and run() then shuts the host commands down while the
 * members still exist.
 */
#include "shell/app.h"

#include "app/updater_config.h"
#include "shell/automation.h"
#include "shell/dialogs.h"

namespace reelwise::shell {

App::App(const std::filesystem::path& data_dir, bool automated,
         const std::filesystem::path& program)
    : window_(data_dir / "webview", automated, [this] { close(); }),
      outbox_(window_.view(), replies_),
      commands_(outbox_, app::updater_config(program)),
      shell_{window_.window(), outbox_, commands_.grants(),
             [this] {
               // Set before the loop ends, so that after run() returns a restart can be told from
               // a close.
               restart_requested_ = true;
               window_.hide();
               gtk_main_quit();
             }},
      appearance_(window_.view()),
      drops_(window_.view(), outbox_, commands_.grants()),
      bridge_(window_.content(), commands_, outbox_, replies_),
      close_signals_([this] { close(); }) {
  add_shell_commands(commands_.table(), shell_);
  use_native_script_dialogs(window_.view(), window_.window());
  if (automated) accept_automation(window_.context(), window_.view());
}

void App::close() {
  window_.hide();
  gtk_main_quit();
}

int App::run() {
  window_.show();
  gtk_main();
  commands_.shutdown();
  return 0;
}

}  // namespace reelwise::shell
