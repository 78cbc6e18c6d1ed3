#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"

namespace reelwise::platform {
namespace {

// The system calls take C strings: a name with a NUL byte in it would silently stand for a
// shorter, different one.
bool representable(const std::string& path) { return path.find('\0') == std::string::npos; }

}  // namespace

bool has_file_info(const std::string& path) {
  struct stat info {};
  return representable(path) && lstat(path.c_str(), &info) == 0;
}

bool remove_file(const std::string& path) {
  return representable(path) && unlink(path.c_str()) == 0;
}

}  // namespace reelwise::platform
