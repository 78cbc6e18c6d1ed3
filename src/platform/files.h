#pragma once

#include <optional>
#include <string>

namespace reelwise::platform {

// Whether anything is at the path (a file, a folder, even a dangling link): its own file
// information can be read. Any failure to read it (missing, no access, a parent that is not a
// folder) counts as nothing there.
bool has_file_info(const std::string& path);

// A folder as the file system knows it. Two paths that reach the same folder, through links or
// not, give the same identity; a folder created later under an old name gives another one.
struct FolderId {
  unsigned long long device;
  unsigned long long inode;
  bool operator==(const FolderId&) const = default;
};

// The identity of the folder that `dir` reaches now; nothing when it is no folder that can be
// opened.
std::optional<FolderId> folder_id(const std::string& dir);

// Deletes the entry `name` inside the folder that `dir` reaches, but only when that folder is
// still `expected`: the folder is opened once, checked, and the name removed inside it. A link
// is removed itself, never what it points to, and a folder is never removed. False on any
// failure or mismatch.
bool remove_file_in(const std::string& dir, const FolderId& expected, const std::string& name);

}  // namespace reelwise::platform
