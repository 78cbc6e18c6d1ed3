/*
 * Places the engine in the data folder's "ffmpeg" subfolder, or passes on the lookup's error.
 */
#include "platform/dirs.h"

namespace reelwise::platform {

Result<std::filesystem::path> engine_dir() {
  auto data = app_data_dir();
  if (!data) return Error{data.error()};
  return data.value() / "ffmpeg";
}

}  // namespace reelwise::platform
