#pragma once

#include <filesystem>

#include "lib/result.h"

namespace reelwise::platform {

// The application's per-user data folder, named by the application identifier. What the
// application keeps, such as web-view data and the engine, lives inside it. Fails with a text
// when the user's home is unknown.
Result<std::filesystem::path> app_data_dir();

}  // namespace reelwise::platform
