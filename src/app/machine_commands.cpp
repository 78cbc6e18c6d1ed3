/*
 * Registers a command that replies with the usable core count, asked afresh on every call.
 */
#include "app/machine_commands.h"

#include "platform/cores.h"

namespace reelwise::app {

void add_machine_commands(CommandTable& table) {
  // The handler captures nothing, so the row can outlive this function.
  table.add(
      {.name = "core_count",
       .args = {},
       .runs = RunsOn::kImmediate,
       .handler = [](const Json&, const Reply& reply) { reply(Json(platform::usable_cores())); }});
}

}  // namespace reelwise::app
