/*
 * Connects the updater's two operations to named commands, passing each result to the command's
 * reply and download progress to the event sink.
 */
#include "update/updater_commands.h"

#include <cstdint>
#include <utility>

namespace reelwise::update {

void add_updater_commands(CommandTable& table, Updater& updater, EventSink& events,
                          std::stop_token closing) {
  // The handlers keep references to the updater and the event sink, so both must outlive the
  // table's use of them; the stop token is copied, and its copies share one stop state.
  table.add({.name = "updater.check",
             .args = {},
             .runs = RunsOn::kTask,
             .handler = [&updater, closing](const Json&, const Reply& reply) {
               reply(updater.check(closing));
             }});
  table.add({.name = "updater.download_and_install",
             .args = {{"handle", ArgType::kCount}},
             .runs = RunsOn::kTask,
             .handler = [&updater, &events, closing](const Json& args, const Reply& reply) {
               const auto handle = args.at("handle").get<std::uint64_t>();
               auto progress = [&events, handle](Json message) {
                 Json payload{{"handle", handle}};
                 // Merges the message's members into the payload beside the handle.
                 payload.update(message);
                 events.emit("updater-progress", std::move(payload));
               };
               reply(updater.download_and_install(handle, progress, closing));
             }});
}

}  // namespace reelwise::update
