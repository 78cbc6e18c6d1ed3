#include "install/file_errors.h"

#include <string>

#include "platform/os_error.h"

namespace reelwise::install {

Error FileErrors::of(int code) const {
  // Windows knows no disk quota error.
#ifdef EDQUOT
  if (code == EDQUOT) return Error{std::string(disk_full)};
#endif
  if (code == ENOSPC) return Error{std::string(disk_full)};
  return platform::os_error(code);
}

}  // namespace reelwise::install
