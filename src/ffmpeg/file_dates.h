#pragma once

#include "ffmpeg/granted_paths.h"
#include "ffmpeg/output_paths.h"
#include "lib/command_table.h"

namespace reelwise::ffmpeg {

// Adds the row `keep_file_date` (immediate): an output handed out by `unique_path` takes the
// modification time of a file the user chose.
void add_file_date_commands(CommandTable& table, Outputs& outputs, const GrantedPaths& grants);

}  // namespace reelwise::ffmpeg
