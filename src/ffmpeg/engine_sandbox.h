#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "lib/result.h"
#include "platform/process.h"

namespace reelwise::ffmpeg {

// Whether engine processes run confined where the system allows it, or always as plain
// processes (for tests that look at the engine's own process from outside).
enum class EngineSandbox { kWhereAvailable, kOff };

// Starts the engine `program` ("ffmpeg" or "ffprobe") at `path` with `args`. Confined, it may
// write only in the folder of a conversion's output (ffmpeg's last argument, when it is an
// absolute path below some folder other than the root); probes, version checks and encoder tests
// may write nowhere. The engine folder, its staging folder and the running program's folder stay
// read-only even inside that output folder. Nothing reaches the network.
Result<platform::Spawned> start_engine(EngineSandbox sandbox, const std::filesystem::path& path,
                                       const std::string& program,
                                       const std::vector<std::string>& args);

}  // namespace reelwise::ffmpeg
