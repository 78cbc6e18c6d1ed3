#include <stdlib.h>

#include <cstdlib>
#include <string>
#include <system_error>

#include "platform/os_error.h"
#include "platform/path_text.h"
#include "platform/private_folder.h"

namespace reelwise::platform {
namespace {

std::filesystem::path temporary_root() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/') {
    return runtime;
  }
  std::error_code ignored;
  auto system = std::filesystem::temp_directory_path(ignored);
  return system.empty() ? std::filesystem::path("/tmp") : system;
}

}  // namespace

Result<PrivateFolder> PrivateFolder::create(const std::string& prefix) {
  // mkdtemp makes the folder with mode 0700 under a name nobody else can have taken.
  std::string pattern = path_text(temporary_root() / path_of(prefix + "XXXXXX"));
  if (mkdtemp(pattern.data()) == nullptr) return os_error();
  return PrivateFolder(path_of(pattern));
}

}  // namespace reelwise::platform
