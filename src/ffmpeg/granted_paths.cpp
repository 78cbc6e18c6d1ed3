#include "ffmpeg/granted_paths.h"

#include <algorithm>

#include "platform/files.h"
#include "platform/path_rules.h"

namespace reelwise::ffmpeg {

void GrantedPaths::grant(const std::vector<std::string>& paths) {
  std::lock_guard guard(lock_);
  for (const std::string& path : paths) {
    if (platform::is_full_path(path) && path.find('\0') == std::string::npos) {
      grants_[platform::folded_path_key(path)].emplace(platform::path_key(path), path);
    }
  }
}

bool GrantedPaths::contains(const std::string& path) const {
  if (!platform::is_full_path(path)) return false;
  const std::string key = platform::path_key(path);
  std::vector<std::string> other_case;
  {
    std::lock_guard guard(lock_);
    auto found = grants_.find(platform::folded_path_key(path));
    if (found == grants_.end()) return false;
    if (found->second.contains(key)) return true;
    for (const auto& [granted_key, granted] : found->second) other_case.push_back(granted);
  }
  // The text alone cannot tell: a folder may be set to tell letter case apart. The system is
  // asked outside the lock.
  return std::ranges::any_of(
      other_case, [&](const std::string& granted) { return platform::same_file(path, granted); });
}

}  // namespace reelwise::ffmpeg
