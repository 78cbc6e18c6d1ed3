/*
 * Turns requests from the page into dialogs, opened addresses, window changes and app facts,
 * registered as rows of the command table. on_shell binds each body to the one ShellContext, and
 * the body gets the JSON arguments and a reply to call. Some bodies answer before they return; the
 * dialog ones leave a copy of the reply with a callback that runs later. Required arguments are
 * read without a check, so a call must have passed its row's argument list before its body runs.
 */
#include "shell/shell_services.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "lib/config.h"
#include "lib/version.h"
#include "net/service_url.h"
#include "shell/dialogs.h"
#include "shell/drag_events.h"
#include "shell/opener.h"
#include "shell/test_seams.h"

namespace reelwise::shell {
namespace {

// Covers optional texts: an absent key, a null or a value of another type gives the fallback.
std::string text_or(const Json& args, const char* key, std::string fallback) {
  const auto found = args.find(key);
  return found != args.end() && found->is_string() ? found->get<std::string>() : fallback;
}

bool flag(const Json& args, const char* key) {
  const auto found = args.find(key);
  return found != args.end() && found->is_boolean() && found->get<bool>();
}

// The row declares the filters only as a list, so the shape of each item is checked here. One bad
// item refuses the whole list; an absent or null list gives no filters.
Result<std::vector<FileFilter>> read_filters(const Json& args) {
  std::vector<FileFilter> filters;
  const auto found = args.find("filters");
  if (found == args.end() || found->is_null()) return filters;
  for (const auto& item : *found) {
    // The order matters: indexing a const JSON object by a missing key is undefined, so contains()
    // has to come before each lookup.
    const bool fits =
        item.is_object() && item.contains("name") && item["name"].is_string() &&
        item.contains("extensions") && item["extensions"].is_array() &&
        std::ranges::all_of(item["extensions"], [](const Json& ext) { return ext.is_string(); });
    if (!fits) {
      return Error{
          "dialog.open: argument \"filters\" must be a list of {name, extensions} objects"};
    }
    filters.push_back(
        {item["name"].get<std::string>(), item["extensions"].get<std::vector<std::string>>()});
  }
  return filters;
}

// Matched exactly, so "Warning" finds no entry.
const std::map<std::string, MessageKind, std::less<>> kMessageKinds = {
    {"info", MessageKind::kInfo},
    {"warning", MessageKind::kWarning},
    {"error", MessageKind::kError},
};

// Filters are read first, so a malformed list is refused before a dialog shows. The callback holds
// the grants by reference, so they must still exist when the user picks.
void dialog_open(ShellContext& shell, const Json& args, Reply reply) {
  auto filters = read_filters(args);
  if (!filters.ok()) return reply(Error{filters.error()});
  OpenDialog dialog{.folder = flag(args, "folder"),
                    .multiple = flag(args, "multiple"),
                    .filters = std::move(filters.value()),
                    .title = text_or(args, "title", "")};
  // The files or the folder the user picked are theirs to convert, and to convert into.
  show_open_dialog(shell.window, dialog,
                   [reply, &grants = shell.grants](std::vector<std::string> paths) {
                     // The grant comes before the reply because the page may use a path as soon as
                     // it has it, and because the next line moves the list away.
                     grants.grant(paths);
                     reply(Json(std::move(paths)));
                   });
}

// Shared by both message services; `service` only names the caller in the error text. An absent
// kind becomes "info", while an unlisted one is refused before a box shows.
Result<MessageBox> read_message_box(std::string_view service, const Json& args, bool confirm) {
  const auto kind = kMessageKinds.find(text_or(args, "kind", "info"));
  if (kind == kMessageKinds.end()) {
    return Error{std::string(service) +
                 ": argument \"kind\" must be \"info\", \"warning\" or \"error\""};
  }
  return MessageBox{.title = text_or(args, "title", ""),
                    .message = args["message"].get<std::string>(),
                    .kind = kind->second,
                    .confirm = confirm};
}

void dialog_message(ShellContext& shell, const Json& args, Reply reply) {
  auto box = read_message_box("dialog.message", args, false);
  if (!box.ok()) return reply(Error{box.error()});
  // The result of the box is dropped: the page gets null, which only tells it that the box is
  // done.
  show_message_box(shell.window, box.value(), [reply](bool) { reply(Json()); });
}

void dialog_confirm(ShellContext& shell, const Json& args, Reply reply) {
  auto box = read_message_box("dialog.confirm", args, true);
  if (!box.ok()) return reply(Error{box.error()});
  show_message_box(shell.window, box.value(), [reply](bool ok) { reply(Json(ok)); });
}

void opener_open_url(ShellContext& shell, const Json& args, Reply reply) {
  reply(open_address(shell.window, args["url"].get<std::string>()));
}

void opener_reveal(ShellContext&, const Json& args, Reply reply) {
  reveal_file(args["path"].get<std::string>(), reply);
}

void window_set_title(ShellContext& shell, const Json& args, Reply reply) {
  gtk_window_set_title(shell.window, args["title"].get<std::string>().c_str());
  reply(Json());
}

void app_version(ShellContext&, const Json&, Reply reply) { reply(Json(config::kVersion)); }

void process_restart(ShellContext& shell, const Json&, Reply reply) {
  // Answered first because restart() ends the main loop, after which the reply might not reach the
  // page.
  reply(Json());
  shell.restart();
}

// The addresses the page links to and names in its texts: the service and the engine project.
void app_links(ShellContext&, const Json&, Reply reply) {
  // Each inner pair starts with a string, so the JSON library builds an object, not a list of
  // lists.
  reply(Json{{"service", net::service_url()}, {"engine_project", config::kEngineProjectUrl}});
}

// Delivers the paths to the page exactly as a native drop of them would. Test builds only.
void test_drop(ShellContext& shell, const Json& args, Reply reply) {
  const auto paths = args["paths"].get<std::vector<std::string>>();
  // The steps keep the order of a real drag, and only the drop is handed the grants.
  emit_drag_enter(shell.events, paths, {});
  emit_drag_over(shell.events, {});
  emit_drag_drop(shell.events, shell.grants, paths, {});
  reply(Json());
}

// A service's body as a handler of the command table: it acts on the shell.
using ServiceBody = void (*)(ShellContext&, const Json& args, Reply reply);
// The lambda keeps a reference to the shell, so the context must outlive the table that holds the
// handler.
Handler on_shell(ShellContext& shell, ServiceBody body) {
  return [&shell, body](const Json& args, Reply reply) { body(shell, args, std::move(reply)); };
}

void test_painted(ShellContext&, const Json&, Reply reply) {
  note_painted();
  reply(Json());
}

}  // namespace

void add_shell_commands(CommandTable& table, ShellContext& shell) {
  constexpr Presence kOptional = Presence::kOptional;
  // One list for both services, since read_message_box reads the same three arguments for each.
  const std::vector<ArgSpec> message_args = {{"message", ArgType::kText},
                                             {"title", ArgType::kText, kOptional},
                                             {"kind", ArgType::kText, kOptional}};
  table.add({.name = "dialog.open",
             .args = {{"folder", ArgType::kBoolean, kOptional},
                      {"multiple", ArgType::kBoolean, kOptional},
                      {"filters", ArgType::kList, kOptional},
                      {"title", ArgType::kText, kOptional}},
             .runs = RunsOn::kImmediate,
             .handler = on_shell(shell, dialog_open)});
  table.add({.name = "dialog.message",
             .args = message_args,
             .runs = RunsOn::kImmediate,
             .handler = on_shell(shell, dialog_message)});
  table.add({.name = "dialog.confirm",
             .args = message_args,
             .runs = RunsOn::kImmediate,
             .handler = on_shell(shell, dialog_confirm)});
  table.add({.name = "opener.open_url",
             .args = {{"url", ArgType::kText}},
             .runs = RunsOn::kImmediate,
             .handler = on_shell(shell, opener_open_url)});
  table.add({.name = "opener.reveal",
             .args = {{"path", ArgType::kText}},
             .runs = RunsOn::kImmediate,
             .handler = on_shell(shell, opener_reveal)});
  table.add({.name = "window.set_title",
             .args = {{"title", ArgType::kText}},
             .runs = RunsOn::kImmediate,
             .handler = on_shell(shell, window_set_title)});
  table.add({.name = "app.version",
             .args = {},
             .runs = RunsOn::kImmediate,
             .handler = on_shell(shell, app_version)});
  table.add({.name = "app.links",
             .args = {},
             .runs = RunsOn::kImmediate,
             .handler = on_shell(shell, app_links)});
  table.add({.name = "process.restart",
             .args = {},
             .runs = RunsOn::kImmediate,
             .handler = on_shell(shell, process_restart)});
  // In other builds these rows are not added. The branch is still compiled there, as this function
  // is not a template, so its code must stay valid in both.
  if constexpr (config::kTestBuild) {
    table.add({.name = "test.drop",
               .args = {{"paths", ArgType::kTextList}},
               .runs = RunsOn::kImmediate,
               .handler = on_shell(shell, test_drop)});
    table.add({.name = "test.painted",
               .args = {},
               .runs = RunsOn::kImmediate,
               .handler = on_shell(shell, test_painted)});
  }
}

}  // namespace reelwise::shell
