#include "ffmpeg/install_error.h"

#include <system_error>

namespace reelwise::ffmpeg {

Error os_error(int code) {
  if (code == ENOSPC || code == EDQUOT) return Error{kDiskFull};
  return Error{std::generic_category().message(code)};
}

}  // namespace reelwise::ffmpeg
