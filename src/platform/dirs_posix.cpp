/*
 * Works out the data folder's path from the environment, with the password database as fallback
 * for the home; it creates no folder.
 */
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "lib/config.h"
#include "platform/dirs.h"

namespace reelwise::platform {
namespace {

std::string home_dir() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // getpwuid_r also returns 0 when the user has no entry, and then leaves `found` null.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir) {
    // pw_dir points into `buffer`, so the returned string must copy it before `buffer` goes.
    return found->pw_dir;
  }
  return {};
}

// $XDG_DATA_HOME when it is set to an absolute path (relative values are invalid and ignored),
// else ~/.local/share.
Result<std::filesystem::path> user_data_root() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return {xdg};
  std::string home = home_dir();
  if (home.empty()) return Error{"could not find the home folder of the current user"};
  return std::filesystem::path(home) / ".local" / "share";
}

}  // namespace

Result<std::filesystem::path> app_data_dir() {
  auto root = user_data_root();
  if (!root) return root;
  return root.value() / config::kAppId;
}

}  // namespace reelwise::platform
