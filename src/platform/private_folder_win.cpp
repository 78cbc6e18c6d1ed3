/*
 * Draws random names under the temporary folder until one can be created as a new directory,
 * giving up after 100 taken names.
 */
#include <windows.h>

#include <random>
#include <system_error>
#include <utility>

#include "platform/path_text.h"
#include "platform/private_folder.h"
#include "platform/windows_error.h"

namespace reelwise::platform {

// Under the user's own temporary folder, which only that user (and the system) can open.
Result<PrivateFolder> PrivateFolder::create(const std::string& prefix) {
  std::error_code failed;
  const std::filesystem::path root = std::filesystem::temp_directory_path(failed);
  if (failed) return Error{failed.message()};
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::path candidate = root / path_of(prefix);
    candidate += std::to_wstring(random());
    // Creation fails on an existing name, so success means the folder is new and the returned
    // owner may later delete it whole.
    if (CreateDirectoryW(candidate.c_str(), nullptr)) return PrivateFolder(std::move(candidate));
    if (GetLastError() != ERROR_ALREADY_EXISTS) return last_windows_error();
  }
  return windows_error(ERROR_ALREADY_EXISTS);
}

}  // namespace reelwise::platform
