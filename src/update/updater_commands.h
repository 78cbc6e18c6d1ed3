#pragma once

#include <stop_token>

#include "lib/command_table.h"
#include "lib/event_sink.h"
#include "update/updater.h"

namespace reelwise::update {

// Adds the task rows `updater.check` and `updater.download_and_install` (with the `handle` of an
// update a check offered) to the command table. Download progress goes out as `updater-progress`
// events: the updater's message with the update's `handle` put first. Their requests end when
// `closing` is triggered, so closing the window never waits for a download.
void add_updater_commands(CommandTable& table, Updater& updater, EventSink& events,
                          std::stop_token closing);

}  // namespace reelwise::update
