#include "ffmpeg/granted_paths.h"

#include "platform/path_rules.h"

namespace reelwise::ffmpeg {

void GrantedPaths::grant(const std::vector<std::string>& paths) {
  std::lock_guard guard(lock_);
  for (const std::string& path : paths) {
    if (platform::is_full_path(path) && path.find('\0') == std::string::npos) {
      keys_.insert(platform::path_key(path));
    }
  }
}

bool GrantedPaths::contains(const std::string& path) const {
  if (!platform::is_full_path(path)) return false;
  std::lock_guard guard(lock_);
  return keys_.contains(platform::path_key(path));
}

}  // namespace reelwise::ffmpeg
