#pragma once

#include <map>
#include <mutex>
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

  // Whether `path` was granted, spelled the same way or with extra "/" or "." components. On
  // Windows, whose file systems ignore letter case, also spelled in other letters' case when the
  // system finds one and the same file under both spellings.
  bool contains(const std::string& path) const;

 private:
  // Folded path key -> (path key -> the path as granted); guarded by lock_. Spellings that differ
  // only in letter case share the outer key on Windows only.
  mutable std::mutex lock_;
  std::map<std::string, std::map<std::string, std::string>, std::less<>> grants_;
};

}  // namespace reelwise::ffmpeg
