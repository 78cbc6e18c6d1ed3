// What both systems' private folders share: the folder belongs to one owner at a time and goes,
// with everything in it, when that owner ends.
#include "platform/private_folder.h"

#include <system_error>
#include <utility>

namespace reelwise::platform {

PrivateFolder::PrivateFolder(PrivateFolder&& other) noexcept
    : path_(std::exchange(other.path_, {})) {}

PrivateFolder::~PrivateFolder() {
  if (path_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace reelwise::platform
