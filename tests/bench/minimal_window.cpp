// The start-up benchmark's yardstick: the least a WebKitGTK window can do to answer a page's
// first call and show it. It loads a one-line page from a custom scheme, answers the page's
// message and writes "first reply" on standard output, then writes "painted" when the page's
// second animation frame comes, as a test build of the app does under REELWISE_REPORT_FIRST_REPLY.
// With the argument --confined its web process runs under bubblewrap, as the app's does where the
// system allows it, which shows what that confinement costs at start.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kPage =
    "<script>const bench = window.webkit.messageHandlers.bench; bench.postMessage('version');"
    "requestAnimationFrame(() => requestAnimationFrame(() => bench.postMessage('painted')))"
    "</script>";

void serve(WebKitURISchemeRequest* request, gpointer) {
  GInputStream* stream = g_memory_input_stream_new_from_data(kPage, std::strlen(kPage), nullptr);
  webkit_uri_scheme_request_finish(request, stream, std::strlen(kPage), "text/html");
  g_object_unref(stream);
}

gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                    gpointer) {
  JSCValue* answer = jsc_value_new_string(jsc_value_get_context(message), "\"1.0.0\"");
  webkit_script_message_reply_return_value(reply, answer);
  g_object_unref(answer);
  char* text = jsc_value_to_string(message);
  std::fputs(std::strcmp(text, "painted") == 0 ? "painted\n" : "first reply\n", stdout);
  g_free(text);
  std::fflush(stdout);
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  WebKitWebContext* context = webkit_web_context_new();
  if (argc > 1 && std::strcmp(argv[1], "--confined") == 0)
    webkit_web_context_set_sandbox_enabled(context, TRUE);
  webkit_web_context_register_uri_scheme(context, "bench", serve, nullptr, nullptr);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  g_signal_connect(content, "script-message-with-reply-received::bench", G_CALLBACK(on_message),
                   nullptr);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "bench", nullptr);
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                            "user-content-manager", content, nullptr));
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1040, 680);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "bench://page/");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
