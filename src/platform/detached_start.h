#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "lib/result.h"

namespace reelwise::platform {

// Windows only. Starts `program` with `args` so that it outlives this process: outside any job
// this process is in (when the job lets it break away), inheriting none of its handles, and
// without waiting for it. Fails with the system's reason when it cannot be started.
Status start_detached(const std::filesystem::path& program, const std::vector<std::string>& args);

}  // namespace reelwise::platform
