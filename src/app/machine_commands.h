#pragma once

#include "lib/command_table.h"

namespace reelwise::app {

// Adds the row `core_count` (immediate, no arguments): how many processor cores the computer
// offers, at least 1. The page sizes its side-by-side engine runs by it; the web view's own count
// is capped and rounded to keep pages from telling computers apart, so it is not the real one.
void add_machine_commands(CommandTable& table);

}  // namespace reelwise::app
