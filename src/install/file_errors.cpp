#include "install/file_errors.h"

#include <string>

#include "platform/os_error.h"

namespace reelwise::install {

Error FileErrors::of(int code) const {
  if (code == ENOSPC || code == EDQUOT) return Error{std::string(disk_full)};
  return platform::os_error(code);
}

}  // namespace reelwise::install
