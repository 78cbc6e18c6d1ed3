/*
 * Shows file choosers, message boxes and the page's alert() and confirm() as native GTK dialogs
 * without blocking. A show function returns once its dialog is up, and the dialog's response
 * signal later brings the answer to the caller's callback. Script dialogs take the same path
 * through show_message_box(). When the test seams supply the answer, no dialog is made and the
 * callback runs before the show function returns, so callers must cope with both orders.
 */
#include "shell/dialogs.h"

#include <memory>
#include <utility>

#include "shell/gobject_ptr.h"
#include "shell/test_seams.h"

namespace reelwise::shell {
namespace {

// The caller's continuation, owned by the dialog's response handler and called once.
template <class... Args>
struct Answer {
  std::function<void(Args...)> done;
  void operator()(Args... args) {
    // Emptying `done` before the call means that a second response, even one raised from inside
    // the callback, finds nothing to run.
    if (auto call = std::exchange(done, nullptr)) call(std::move(args)...);
  }
};
using OpenAnswer = Answer<std::vector<std::string>>;
using MessageAnswer = Answer<bool>;

// Runs from the main loop after the response handler. G_SOURCE_REMOVE makes it run once, so the
// reference is not dropped twice.
gboolean release_later(gpointer object) {
  g_object_unref(object);
  return G_SOURCE_REMOVE;
}

std::vector<std::string> chosen_paths(GtkFileChooser* chooser) {
  std::vector<std::string> paths;
  GSList* names = gtk_file_chooser_get_filenames(chooser);
  for (GSList* item = names; item; item = item->next) {
    paths.emplace_back(static_cast<char*>(item->data));
  }
  // The list and its names belong to this function; the paths were copied above, so both can be
  // freed.
  g_slist_free_full(names, g_free);
  return paths;
}

// The chooser holds its own first reference while it is open; it is dropped once the handler
// has returned.
void on_open_response(GtkNativeDialog* dialog, gint response, gpointer answer) {
  // Any response but accept gives an empty list, so the caller sees a cancelled and a closed
  // dialog alike.
  auto paths = response == GTK_RESPONSE_ACCEPT ? chosen_paths(GTK_FILE_CHOOSER(dialog))
                                               : std::vector<std::string>{};
  gtk_native_dialog_hide(dialog);
  (*static_cast<OpenAnswer*>(answer))(std::move(paths));
  g_idle_add(release_later, dialog);
}

void add_filter(GtkFileChooser* chooser, const FileFilter& filter) {
  GtkFileFilter* gtk_filter = gtk_file_filter_new();
  gtk_file_filter_set_name(gtk_filter, filter.name.c_str());
  for (const auto& extension : filter.extensions) {
    // "*" stands for every file, names without an extension included.
    if (extension == "*") {
      gtk_file_filter_add_pattern(gtk_filter, "*");
      continue;
    }
    // Patterns match letter case exactly; accept the extension in any case.
    GCharPtr lower(g_ascii_strdown(extension.c_str(), -1));
    GCharPtr upper(g_ascii_strup(extension.c_str(), -1));
    // For "mp4" the two patterns are *.mp4 and *.MP4.
    gtk_file_filter_add_pattern(gtk_filter, (std::string("*.") + lower.get()).c_str());
    gtk_file_filter_add_pattern(gtk_filter, (std::string("*.") + upper.get()).c_str());
  }
  gtk_file_chooser_add_filter(chooser, gtk_filter);  // takes the floating reference
}

GtkMessageType message_type(MessageKind kind) {
  switch (kind) {
    case MessageKind::kInfo:
      return GTK_MESSAGE_INFO;
    case MessageKind::kWarning:
      return GTK_MESSAGE_WARNING;
    case MessageKind::kError:
      return GTK_MESSAGE_ERROR;
  }
  // Reached only if `kind` holds a value outside the cases above.
  return GTK_MESSAGE_INFO;
}

// Only OK counts as yes: closing the box gives false, even when OK is its single button. The
// answer is called before the dialog is destroyed, because the dialog's handler owns it.
void on_message_response(GtkDialog* dialog, gint response, gpointer answer) {
  (*static_cast<MessageAnswer*>(answer))(response == GTK_RESPONSE_OK);
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

gboolean on_script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer parent) {
  const auto type = webkit_script_dialog_get_dialog_type(dialog);
  // FALSE leaves the other kinds, such as prompt(), to WebKit's own handling.
  if (type != WEBKIT_SCRIPT_DIALOG_ALERT && type != WEBKIT_SCRIPT_DIALOG_CONFIRM) return FALSE;
  const bool confirm = type == WEBKIT_SCRIPT_DIALOG_CONFIRM;
  // Answered inside the handler, the dialog must not be closed: WebKit completes it on return.
  if (answers_message_boxes()) {
    if (confirm) webkit_script_dialog_confirm_set_confirmed(dialog, TRUE);
    return TRUE;
  }
  // The reference keeps the script dialog valid after this handler returns. The page's script
  // waits until the callback closes the dialog, so the result must be set before that.
  webkit_script_dialog_ref(dialog);
  MessageBox box{
      .title = "", .message = webkit_script_dialog_get_message(dialog), .confirm = confirm};
  show_message_box(GTK_WINDOW(parent), box, [dialog, confirm](bool ok) {
    if (confirm) webkit_script_dialog_confirm_set_confirmed(dialog, ok);
    webkit_script_dialog_close(dialog);
    webkit_script_dialog_unref(dialog);
  });
  return TRUE;
}

}  // namespace

void show_open_dialog(GtkWindow* parent, const OpenDialog& dialog,
                      std::function<void(std::vector<std::string>)> done) {
  if (auto picks = scripted_picks()) {
    // A single-choice dialog yields at most one path: three scripted picks are cut to the first.
    if (!dialog.multiple && picks->size() > 1) picks->resize(1);
    return done(std::move(*picks));
  }
  const auto action =
      dialog.folder ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN;
  // A null title lets GTK use its default one.
  GtkFileChooserNative* chooser = gtk_file_chooser_native_new(
      dialog.title.empty() ? nullptr : dialog.title.c_str(), parent, action, nullptr, nullptr);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
  gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(chooser), dialog.multiple);
  if (!dialog.folder) {
    for (const auto& filter : dialog.filters) add_filter(GTK_FILE_CHOOSER(chooser), filter);
  }
  connect_owning(chooser, "response", G_CALLBACK(on_open_response),
                 std::make_unique<OpenAnswer>(std::move(done)));
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

void show_message_box(GtkWindow* parent, const MessageBox& box, std::function<void(bool)> done) {
  if (answers_message_boxes()) return done(true);
  // The message is an argument to a fixed "%s" format, so a percent sign in it, as in "50% done",
  // is shown as written.
  GtkWidget* dialog = gtk_message_dialog_new(
      parent, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      message_type(box.kind), box.confirm ? GTK_BUTTONS_OK_CANCEL : GTK_BUTTONS_OK, "%s",
      box.message.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), box.title.empty() ? "Reelwise" : box.title.c_str());
  connect_owning(dialog, "response", G_CALLBACK(on_message_response),
                 std::make_unique<MessageAnswer>(std::move(done)));
  gtk_widget_show(dialog);
}

void use_native_script_dialogs(WebKitWebView* view, GtkWindow* parent) {
  // The handler keeps the bare window pointer, so `parent` must live as long as `view` can raise
  // script dialogs.
  g_signal_connect(view, "script-dialog", G_CALLBACK(on_script_dialog), parent);
}

}  // namespace reelwise::shell
