#include "shell/page_painting.h"

#include <glib.h>

namespace reelwise::shell {

void paint_page_on_processor() {
  // Read by WebKitGTK's web process; FALSE keeps a value the user or a test set.
  g_setenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1", FALSE);
}

}  // namespace reelwise::shell
