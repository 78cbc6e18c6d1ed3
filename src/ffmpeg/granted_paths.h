#pragma once

#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace reelwise::ffmpeg {

// The paths the user chose and the host delivered to the page: files from the open dialog and
// from drops, and folders from the folder chooser. An engine run may read only these (and the
// outputs the host handed out), so a script in the page cannot make the engine read any other
// file. Paths are kept for the life of the process; only full paths are taken, since a relative
// one could be read by the engine as an address.
class GrantedPaths {
 public:
  // Remembers every full path of `paths`; others are ignored. May be called from any thread.
  void grant(const std::vector<std::string>& paths);

  // Whether `path` was granted, spelled the same way or with extra "/" or "." components.
  bool contains(const std::string& path) const;

 private:
  mutable std::mutex lock_;
  std::set<std::string, std::less<>> keys_;  // path keys; guarded by lock_
};

}  // namespace reelwise::ffmpeg
