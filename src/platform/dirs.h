#pragma once

#include <filesystem>

#include "lib/result.h"

namespace reelwise::platform {

// The application's per-user data folder, named by the application identifier. Web-view data
// and the engine folder live inside it. Fails with a text when the user's home is unknown.
Result<std::filesystem::path> app_data_dir();

// The folder that holds the installed engine programs: "ffmpeg" inside the data folder.
Result<std::filesystem::path> engine_dir();

}  // namespace reelwise::platform
