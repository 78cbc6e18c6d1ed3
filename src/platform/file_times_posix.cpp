/*
 * Reads the source's times first and only then writes to the target, so a failed read leaves the
 * target untouched.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include "platform/file_times.h"
#include "platform/os_error.h"

namespace reelwise::platform {

Status copy_modification_time(const std::string& from, const std::string& to) {
  // The calls below stop at the first NUL, so they would act on a shorter path.
  if (from.find('\0') != std::string::npos || to.find('\0') != std::string::npos) {
    return Error{"a path cannot contain a NUL character"};
  }
  struct stat source {};
  if (stat(from.c_str(), &source) != 0) return os_error();
  // The access time stays as it is.
  const timespec times[2] = {{0, UTIME_OMIT}, source.st_mtim};
  if (utimensat(AT_FDCWD, to.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) return os_error();
  return {};
}

}  // namespace reelwise::platform
