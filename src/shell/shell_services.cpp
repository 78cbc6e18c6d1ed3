#include "shell/shell_services.h"

#include <algorithm>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "lib/config.h"
#include "net/service_url.h"
#include "shell/dialogs.h"
#include "shell/drag_events.h"
#include "shell/opener.h"
#include "shell/service_args.h"

namespace reelwise::shell {
namespace {

using ServiceBody = void (*)(ShellContext&, const Json& args, Reply reply);

struct ShellService {
  std::string_view name;
  std::span<const ServiceArg> args;
  ServiceBody body;
};

std::string text_or(const Json& args, const char* key, std::string fallback) {
  const auto found = args.find(key);
  return found != args.end() && found->is_string() ? found->get<std::string>() : fallback;
}

bool flag(const Json& args, const char* key) {
  const auto found = args.find(key);
  return found != args.end() && found->is_boolean() && found->get<bool>();
}

Result<std::vector<FileFilter>> read_filters(const Json& args) {
  std::vector<FileFilter> filters;
  const auto found = args.find("filters");
  if (found == args.end() || found->is_null()) return filters;
  for (const auto& item : *found) {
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

const std::map<std::string, MessageKind, std::less<>> kMessageKinds = {
    {"info", MessageKind::kInfo},
    {"warning", MessageKind::kWarning},
    {"error", MessageKind::kError},
};

void dialog_open(ShellContext& shell, const Json& args, Reply reply) {
  auto filters = read_filters(args);
  if (!filters.ok()) return reply(Error{filters.error()});
  OpenDialog dialog{.folder = flag(args, "folder"),
                    .multiple = flag(args, "multiple"),
                    .filters = std::move(filters.value()),
                    .title = text_or(args, "title", "")};
  show_open_dialog(shell.window, dialog,
                   [reply](std::vector<std::string> paths) { reply(Json(std::move(paths))); });
}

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

void updater_check(ShellContext& shell, const Json&, Reply reply) {
  shell.updater.check(std::move(reply));
}

void updater_download_and_install(ShellContext& shell, const Json& args, Reply reply) {
  shell.updater.download_and_install(args["handle"].get<std::uint64_t>(), std::move(reply));
}

void process_restart(ShellContext& shell, const Json&, Reply reply) {
  reply(Json());
  shell.restart();
}

// The addresses the page links to and names in its texts: the service and the engine project.
void app_links(ShellContext&, const Json&, Reply reply) {
  reply(Json{{"service", net::service_url()}, {"engine_project", config::kEngineProjectUrl}});
}

#if REELWISE_TEST_BUILD
// Delivers the paths to the page exactly as a native drop of them would.
void test_drop(ShellContext& shell, const Json& args, Reply reply) {
  const auto paths = args["paths"].get<std::vector<std::string>>();
  emit_drag_enter(shell.events, paths, {});
  emit_drag_over(shell.events, {});
  emit_drag_drop(shell.events, paths, {});
  reply(Json());
}
constexpr ServiceArg kTestDropArgs[] = {{"paths", ArgKind::kTextList, true}};
#endif

constexpr ServiceArg kOpenArgs[] = {{"folder", ArgKind::kBoolean, false},
                                    {"multiple", ArgKind::kBoolean, false},
                                    {"filters", ArgKind::kList, false},
                                    {"title", ArgKind::kText, false}};
constexpr ServiceArg kMessageArgs[] = {{"message", ArgKind::kText, true},
                                       {"title", ArgKind::kText, false},
                                       {"kind", ArgKind::kText, false}};
constexpr ServiceArg kUrlArgs[] = {{"url", ArgKind::kText, true}};
constexpr ServiceArg kPathArgs[] = {{"path", ArgKind::kText, true}};
constexpr ServiceArg kTitleArgs[] = {{"title", ArgKind::kText, true}};
constexpr ServiceArg kUpdateArgs[] = {{"handle", ArgKind::kCount, true}};

constexpr ShellService kServices[] = {
    {"dialog.open", kOpenArgs, dialog_open},
    {"dialog.message", kMessageArgs, dialog_message},
    {"dialog.confirm", kMessageArgs, dialog_confirm},
    {"opener.open_url", kUrlArgs, opener_open_url},
    {"opener.reveal", kPathArgs, opener_reveal},
    {"window.set_title", kTitleArgs, window_set_title},
    {"app.version", {}, app_version},
    {"app.links", {}, app_links},
    {"updater.check", {}, updater_check},
    {"updater.download_and_install", kUpdateArgs, updater_download_and_install},
    {"process.restart", {}, process_restart},
#if REELWISE_TEST_BUILD
    {"test.drop", kTestDropArgs, test_drop},
#endif
};

}  // namespace

bool call_shell_service(ShellContext& shell, std::string_view name, const Json& args,
                        Reply& reply) {
  const auto* service = std::ranges::find(kServices, name, &ShellService::name);
  if (service == std::end(kServices)) return false;
  if (auto refusal = refuse_arguments(name, service->args, args)) {
    reply(Error{*refusal});
    return true;
  }
  service->body(shell, args, reply);
  return true;
}

}  // namespace reelwise::shell
