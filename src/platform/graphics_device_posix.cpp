/*
 * Searches a folder by entry name alone; no device is opened.
 */
#include <system_error>

#include "platform/graphics_device.h"

namespace reelwise::platform {

bool has_render_node(const std::filesystem::path& devices) {
  std::error_code error;
  // A folder that cannot be opened or read further sets `error`, which ends the loop and gives
  // false without throwing.
  for (std::filesystem::directory_iterator entry(devices, error), end; !error && entry != end;
       entry.increment(error)) {
    if (entry->path().filename().string().starts_with("renderD")) return true;
  }
  return false;
}

}  // namespace reelwise::platform
