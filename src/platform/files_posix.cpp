#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/files.h"
#include "platform/os_error.h"

namespace reelwise::platform {
namespace {

// The system calls take C strings: a name with a NUL byte in it would silently stand for a
// shorter, different one.
bool representable(const std::string& path) { return path.find('\0') == std::string::npos; }

// An open folder, closed when it goes out of scope.
class OpenFolder {
 public:
  explicit OpenFolder(const std::string& dir)
      : fd_(representable(dir) ? open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1) {}
  ~OpenFolder() {
    if (fd_ >= 0) close(fd_);
  }
  OpenFolder(const OpenFolder&) = delete;
  OpenFolder& operator=(const OpenFolder&) = delete;

  int fd() const { return fd_; }

  std::optional<FolderId> id() const {
    struct stat info {};
    if (fd_ < 0 || fstat(fd_, &info) != 0) return std::nullopt;
    return FolderId{static_cast<unsigned long long>(info.st_dev),
                    static_cast<unsigned long long>(info.st_ino)};
  }

 private:
  int fd_;
};

}  // namespace

bool has_file_info(const std::string& path) {
  struct stat info {};
  return representable(path) && lstat(path.c_str(), &info) == 0;
}

std::optional<FolderId> folder_id(const std::string& dir) { return OpenFolder(dir).id(); }

bool same_file(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  return representable(a) && representable(b) && stat(a.c_str(), &first) == 0 &&
         stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

bool remove_file_in(const std::string& dir, const FolderId& expected, const std::string& name) {
  OpenFolder folder(dir);
  if (folder.id() != expected || !representable(name)) return false;
  // Without AT_REMOVEDIR a folder is refused; unlinkat never follows a link in the last component.
  return unlinkat(folder.fd(), name.c_str(), 0) == 0;
}

Creation create_file_in(const std::string& dir, const FolderId& expected, const std::string& name) {
  OpenFolder folder(dir);
  if (folder.id() != expected || !representable(name)) return Creation::kNotCreated;
  const int fd =
      openat(folder.fd(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return errno == EEXIST ? Creation::kTaken : Creation::kNotCreated;
  close(fd);
  return Creation::kCreated;
}

std::optional<FolderLock> FolderLock::try_take(const std::filesystem::path& dir) {
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return std::nullopt;
  }
  return FolderLock(fd);
}

FolderLock::FolderLock(FolderLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FolderLock::~FolderLock() {
  if (fd_ >= 0) close(fd_);  // closing the last descriptor releases the lock
}

Status move_into_place(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE) == 0) return {};
  if (errno != ENOENT) return os_error();
  // Nothing at `to` yet (or `from` is gone, which the rename reports the same way).
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
  return os_error();
}

}  // namespace reelwise::platform
