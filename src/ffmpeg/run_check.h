#pragma once

#include <filesystem>

namespace reelwise::ffmpeg {

// Starts `program` with the single argument "-version", confined where the system allows it and
// writing nowhere, its output read and thrown away, and waits for it with no time limit. True
// only when it started and exited with code 0.
bool passes_run_check(const std::filesystem::path& program);

}  // namespace reelwise::ffmpeg
