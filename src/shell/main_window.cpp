#include "shell/main_window.h"

#include "lib/config.h"
#include "platform/sandbox.h"
#include "shell/app_scheme.h"
#include "shell/bridge_script.h"
#include "shell/embedded_assets.h"
#include "shell/system_font.h"
#include "shell/test_seams.h"

namespace reelwise::shell {
namespace {

constexpr const char* kWindowLabel = "main";
constexpr int kWidth = 1040;
constexpr int kHeight = 680;
constexpr int kMinWidth = 760;
constexpr int kMinHeight = 480;

std::filesystem::path cache_dir() {
  return std::filesystem::path(g_get_user_cache_dir()) / config::kAppId / "webview";
}

WebKitWebContext* new_context(const std::filesystem::path& data_dir) {
  const std::string data = data_dir.string();
  const std::string cache = cache_dir().string();
  GObjectPtr<WebKitWebsiteDataManager> data_manager(webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr));
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data_manager.get());
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  // The page runs in a web process confined by bubblewrap (a dependency of WebKitGTK on Debian):
  // it sees the files it needs to render and nothing of the user's. Where the system allows no
  // user namespaces the confined process could not start and the window would stay blank, so
  // the page then runs unconfined, as before. Set before the context's first web view exists.
  webkit_web_context_set_sandbox_enabled(context, platform::sandbox_available());
  register_app_scheme(context);
  return context;
}

// Adds a script to the top frame of every page the window loads, or only of those whose address
// matches one of the patterns in `allowed` (null-terminated), when given.
void add_script(WebKitUserContentManager* content, const std::string& source,
                WebKitUserScriptInjectionTime when, const char* const* allowed = nullptr) {
  WebKitUserScript* script = webkit_user_script_new(
      source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, when, allowed, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
}

// The front end's code, evaluated in the app's own pages as soon as their document is parsed. It
// reaches the web process with the page instead of being asked for by index.html, which spares a
// request and its transfer before the converter's first frame.
void add_front_end_script(WebKitUserContentManager* content) {
  const auto code = load_asset("/app.js");
  if (!code) return;
  const std::string pages = std::string(kAppOrigin) + "/*";
  const char* const allowed[] = {pages.c_str(), nullptr};
  add_script(content, code->body, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, allowed);
}

WebKitUserContentManager* new_content_manager() {
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  add_script(content, bridge_script(), WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START);
  if (const std::string report = painted_report_script(); !report.empty()) {
    add_script(content, report, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END);
  }
  add_front_end_script(content);
  add_system_font_style_sheet(content);
  return content;
}

// Only the app's own pages load in the window; links to elsewhere are the opener's business
// (the page script hands new-window links to it). No new window ever opens.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (!is_app_address(uri)) {
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
  }
  return FALSE;
}

// If the page's process dies, the window shows the front end again instead of a blank view.
void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason, gpointer) {
  webkit_web_view_load_uri(view, kAppPage);
}

}  // namespace

MainWindow::MainWindow(const std::filesystem::path& data_dir, bool automated,
                       std::function<void()> on_close)
    : context_(new_context(data_dir)),
      content_(new_content_manager()),
      window_(gtk_window_new(GTK_WINDOW_TOPLEVEL)),
      on_close_(std::move(on_close)) {
  GObjectPtr<WebKitSettings> settings(webkit_settings_new());
  webkit_settings_set_enable_developer_extras(settings.get(), config::kTestBuild);
  webkit_settings_set_javascript_can_open_windows_automatically(settings.get(), FALSE);

  view_ = WEBKIT_WEB_VIEW(g_object_new(
      WEBKIT_TYPE_WEB_VIEW, "web-context", context_.get(), "user-content-manager", content_.get(),
      "settings", settings.get(), "is-controlled-by-automation", automated, nullptr));
  g_signal_connect(view_, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(on_web_process_terminated), nullptr);
  g_signal_connect(view_, "close", G_CALLBACK(on_view_close), this);

  GtkWindow* window = GTK_WINDOW(window_);
  gtk_widget_set_name(window_, kWindowLabel);
  gtk_window_set_role(window, kWindowLabel);
  gtk_window_set_title(window, config::kProductName);
  gtk_window_set_default_size(window, kWidth, kHeight);
  GdkGeometry minimum{};
  minimum.min_width = kMinWidth;
  minimum.min_height = kMinHeight;
  gtk_window_set_geometry_hints(window, nullptr, &minimum, GDK_HINT_MIN_SIZE);
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  g_signal_connect(window_, "delete-event", G_CALLBACK(on_delete), this);
  webkit_web_view_load_uri(view_, kAppPage);
}

MainWindow::~MainWindow() {
  g_signal_handlers_disconnect_by_data(view_, this);
  g_signal_handlers_disconnect_by_data(window_, this);
  gtk_widget_destroy(window_);
}

void MainWindow::show() { gtk_widget_show_all(window_); }

void MainWindow::hide() { gtk_widget_hide(window_); }

// Closing hides the window and tells the owner, which ends the main loop and then destroys the
// window once the host has wound down.
gboolean MainWindow::on_delete(GtkWidget*, GdkEvent*, gpointer self) {
  static_cast<MainWindow*>(self)->on_close_();
  return TRUE;
}

void MainWindow::on_view_close(WebKitWebView*, gpointer self) {
  static_cast<MainWindow*>(self)->on_close_();
}

}  // namespace reelwise::shell
