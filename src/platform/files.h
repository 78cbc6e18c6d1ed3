#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "lib/result.h"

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

// Whether both paths reach one and the same existing file or folder now, links followed: the same
// volume and file index on Windows, the same device and inode here. False when either cannot be
// reached.
bool same_file(const std::string& a, const std::string& b);

// Deletes the entry `name` inside the folder that `dir` reaches, but only when that folder is
// still `expected`: the folder is opened once, checked, and the name removed inside it. A link
// is removed itself, never what it points to, and a folder is never removed. False on any
// failure or mismatch.
bool remove_file_in(const std::string& dir, const FolderId& expected, const std::string& name);

// What became of a request to create a file.
enum class Creation {
  kCreated,     // the file is new, and empty
  kTaken,       // something of that name is there already (a link counts, and is not followed)
  kNotCreated,  // the folder is not the one expected, or the system refused (no access, disk full)
};

// Creates the empty file `name` inside the folder that `dir` reaches, but only when that folder is
// still `expected` and nothing of that name is there: the folder is opened once, checked, and the
// file created inside it in one step that fails if the name exists.
Creation create_file_in(const std::string& dir, const FolderId& expected, const std::string& name);

// An exclusive lock on a folder, seen by every process of this computer that asks for the same
// folder's lock. Held until it is destroyed or its process ends.
class FolderLock {
 public:
  // The lock on `dir`; nothing when another holder has it or the folder cannot be opened.
  static std::optional<FolderLock> try_take(const std::filesystem::path& dir);

  FolderLock(FolderLock&& other) noexcept;
  FolderLock& operator=(FolderLock&&) = delete;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock();

 private:
#ifdef _WIN32
  // A named semaphore of one, named after the folder's identity.
  explicit FolderLock(void* semaphore) : semaphore_(semaphore) {}
  void* semaphore_;  // null once moved from
#else
  explicit FolderLock(int fd) : fd_(fd) {}
  int fd_;  // -1 once moved from
#endif
};

// Puts the folder `from` at `to` in one step, so that `to` never stops existing on the way. When
// `to` exists the two are exchanged and `from` then holds what was at `to`; otherwise `from` is
// renamed. Fails with the operating system's text. Windows has no exchange: there the old `to`
// is renamed aside first, and put back when `from` cannot take its place, so a failure leaves
// both folders as they were.
Status move_into_place(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace reelwise::platform
