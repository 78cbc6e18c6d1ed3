#include "shell/toolkit.h"

#include <gtk/gtk.h>

#include "platform/graphics_device.h"

namespace reelwise::shell {
namespace {

constexpr const char* kGlVariable = "GDK_GL";

}  // namespace

bool start_toolkit(int* argc, char*** argv) {
  // GTK reads the variable once, as it starts. It is taken away again at once, so that the web
  // process and the programs the window opens get the environment the user gave.
  const bool without_gl = !g_getenv(kGlVariable) && !platform::has_render_node();
  if (without_gl) g_setenv(kGlVariable, "disable", TRUE);
  const bool started = gtk_init_check(argc, argv);
  if (without_gl) g_unsetenv(kGlVariable);
  return started;
}

}  // namespace reelwise::shell
