#pragma once

#include <webkit2/webkit2.h>

// WebDriver control of the window. Only a test build started with --automation accepts it; a
// release build compiles it out and cannot be remote-controlled.
namespace reelwise::shell {

#if REELWISE_TEST_BUILD
bool automation_requested(int argc, char** argv);

// Lets WebKitWebDriver start a session that drives `view`.
void accept_automation(WebKitWebContext* context, WebKitWebView* view);
#else
inline bool automation_requested(int, char**) { return false; }
inline void accept_automation(WebKitWebContext*, WebKitWebView*) {}
#endif

}  // namespace reelwise::shell
