#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "ffmpeg/output_paths.h"
#include "lib/command_table.h"
#include "lib/result.h"
#include "platform/private_folder.h"

namespace reelwise::ffmpeg {

// Short sample encodes that a conversion measures before it runs live in a private folder of the
// host's, never next to the user's files. Their paths are handed out like any output, so a run may
// write them and `discard_output` removes them; the folder goes with everything left in it when
// the host ends.
class Samples {
 public:
  explicit Samples(Outputs& outputs) : outputs_(outputs) {}

  // A fresh path for a sample file with extension `ext`, in the folder made at the first call.
  Result<std::string> path(const std::string& ext);

 private:
  Outputs& outputs_;
  std::mutex lock_;
  std::optional<platform::PrivateFolder> folder_;  // guarded by lock_
};

// Adds the row `sample_path` (immediate) to the command table.
void add_sample_commands(CommandTable& table, Samples& samples);

}  // namespace reelwise::ffmpeg
