#include "ffmpeg/install_error.h"

#include "platform/os_error.h"

namespace reelwise::ffmpeg {

Error install_file_error(int code) {
  // Windows knows no disk quota error.
#ifdef EDQUOT
  if (code == EDQUOT) return Error{kDiskFull};
#endif
  if (code == ENOSPC) return Error{kDiskFull};
  return platform::os_error(code);
}

}  // namespace reelwise::ffmpeg
