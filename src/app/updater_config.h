#pragma once

#include <filesystem>

#include "update/updater.h"

namespace reelwise::app {

// This build's updater settings for the running program: its version and update key, the
// service, and the app folder when this copy may replace itself. Release builds fetch over https
// only.
update::UpdaterConfig updater_config(const std::filesystem::path& program);

}  // namespace reelwise::app
