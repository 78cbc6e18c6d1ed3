#include "ffmpeg/install_error.h"

#include "platform/os_error.h"

namespace reelwise::ffmpeg {

Error install_file_error(int code) {
  if (code == ENOSPC || code == EDQUOT) return Error{kDiskFull};
  return platform::os_error(code);
}

}  // namespace reelwise::ffmpeg
