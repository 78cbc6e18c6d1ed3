#pragma once

#include <webkit2/webkit2.h>

namespace reelwise::shell {

// Gives the page the desktop's interface font as the custom property --system-font, naming the
// family installed under it ("Noto Sans" where the desktop asks for "Sans"); the page names this
// family first. WebKit looks up the CSS family `system-ui` and each family of a list in turn and
// refuses a stand-in, so on a computer that lacks the families named first, every size and weight
// on the first screen pays for failed lookups: tens of milliseconds before the first frame.
// The family is resolved with Pango on a worker thread, since loading the font configuration
// takes a while too, and the style sheet is added on the main thread once it is known, well
// before the page has loaded. Until then, or when no font is found, the page's own list holds.
void add_system_font_style_sheet(WebKitUserContentManager* content);

}  // namespace reelwise::shell
