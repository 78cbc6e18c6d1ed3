// Reelwise: starts the desktop shell around the host's commands.
#include <gtk/gtk.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "lib/config.h"
#include "platform/dirs.h"
#include "platform/running_copy.h"
#include "platform/sandbox.h"
#include "shell/app.h"
#include "shell/automation.h"
#include "shell/page_painting.h"
#include "shell/toolkit.h"

int main(int argc, char** argv) {
  using namespace reelwise;
  shell::paint_page_on_processor();
  // Read before anything else: an update replaces the file at this path while the program runs.
  const auto program = platform::running_program();
  const std::vector<std::string> args(argv, argv + argc);
  g_set_prgname(config::kAppId);
  if (!shell::start_toolkit(&argc, &argv)) {
    std::fputs("Reelwise could not start: no display is available\n", stderr);
    return 1;
  }
  // Whether the web process can be confined takes a short-lived child process to find out; it
  // is asked beside the set-up of the window's web context, which then takes the answer.
  const std::jthread sandbox_check([] { platform::sandbox_available(); });
  g_set_application_name(config::kProductName);

  const auto data_dir = platform::app_data_dir();
  if (!data_dir) {
    std::fprintf(stderr, "Reelwise could not start: %s\n", data_dir.error().c_str());
    return 1;
  }
  if (!program) {
    std::fprintf(stderr, "Reelwise could not start: %s\n", program.error().c_str());
    return 1;
  }
  bool restart = false;
  {
    shell::App app(data_dir.value(), shell::automation_requested(argc, argv), program.value());
    app.run();
    restart = app.restart_requested();
  }
  if (!restart) return 0;
  auto failed = platform::replace_process(program.value(), args);
  std::fprintf(stderr, "Reelwise could not start again: %s\n", failed.text.c_str());
  return 1;
}
