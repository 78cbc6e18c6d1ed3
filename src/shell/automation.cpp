/*
 * Lets a WebDriver session drive the shell's existing web view in a test build. When a session
 * starts, it is told the program's name and version, and its request for a web view is answered
 * with the one already in the window.
 */
#include "shell/automation.h"

#include <cstdio>
#include <string_view>

#include "lib/config.h"
#include "lib/version.h"

namespace reelwise::shell {
namespace {

constexpr std::string_view kAutomationArgument = "--automation";

WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer view) {
  return WEBKIT_WEB_VIEW(view);
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer view) {
  guint64 major = 0, minor = 0, micro = 0;
  // Parts missing from the version text keep their zero: "1.4" would give 1, 4 and 0.
  std::sscanf(config::kVersion, "%lu.%lu.%lu", &major, &minor, &micro);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, config::kProductName);
  webkit_application_info_set_version(info, major, minor, micro);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), view);
}

}  // namespace

bool automation_requested(int argc, char** argv) {
  if constexpr (config::kTestBuild) {
    // Starts at 1 because argv[0] is by convention the program's name.
    for (int i = 1; i < argc; ++i) {
      if (argv[i] == kAutomationArgument) return true;
    }
  }
  return false;
}

void accept_automation(WebKitWebContext* context, WebKitWebView* view) {
  if constexpr (config::kTestBuild) {
    webkit_web_context_set_automation_allowed(context, TRUE);
    g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), view);
  }
}

}  // namespace reelwise::shell
