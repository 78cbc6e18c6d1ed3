/*
 * Answers `core_count` on the calling thread; hardware_concurrency may return 0 when the number is
 * unknown, and std::max turns that into 1.
 */
#include "app/machine_commands.h"

#include <algorithm>
#include <thread>

namespace reelwise::app {

void add_machine_commands(CommandTable& table) {
  table.add({.name = "core_count",
             .args = {},
             .runs = RunsOn::kImmediate,
             .handler = [](const Json&, const Reply& reply) {
               reply(Json(std::max(1U, std::thread::hardware_concurrency())));
             }});
}

}  // namespace reelwise::app
