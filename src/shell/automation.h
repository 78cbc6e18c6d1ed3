#pragma once

#include <webkit2/webkit2.h>

// WebDriver control of the window. Only a test build started with --automation accepts it; a
// release build leaves the code for it out and cannot be remote-controlled.
namespace reelwise::shell {

// Whether this is a test build started with --automation; always false in a release build.
bool automation_requested(int argc, char** argv);

// Lets WebKitWebDriver start a session that drives `view`. Does nothing in a release build.
void accept_automation(WebKitWebContext* context, WebKitWebView* view);

}  // namespace reelwise::shell
