#include "install/staging_folder.h"

#include <system_error>
#include <utility>

#include "platform/files.h"

namespace reelwise::install {

namespace fs = std::filesystem;

void remove_folder(const fs::path& dir) {
  std::error_code ignored;
  // Entries of a folder without write permission cannot be removed, and on Windows no read-only
  // file can: the folder and everything in it are made writable first, links left as they are.
  if (fs::is_directory(fs::symlink_status(dir, ignored))) {
    constexpr auto add = fs::perm_options::add | fs::perm_options::nofollow;
    fs::permissions(dir, fs::perms::owner_all, add, ignored);
    for (auto entry = fs::recursive_directory_iterator(dir, ignored);
         entry != fs::recursive_directory_iterator(); entry.increment(ignored)) {
      const bool folder = fs::is_directory(entry->symlink_status(ignored));
      fs::permissions(entry->path(), folder ? fs::perms::owner_all : fs::perms::owner_write, add,
                      ignored);
    }
  }
  fs::remove_all(dir, ignored);
}

Status make_fresh_dir(const fs::path& dir, const FileErrors& errors) {
  remove_folder(dir);
  std::error_code failed;
  fs::create_directories(dir, failed);
  if (failed) return errors.of(failed.value());
  return {};
}

Status swap_into_place(const fs::path& staged, const fs::path& target) {
  if (auto moved = platform::move_into_place(staged, target); !moved) return moved;
  // The staged folder's name now holds what was replaced, if anything was.
  remove_folder(staged);
  return {};
}

Result<StagingFolder> StagingFolder::create(fs::path dir, const FileErrors& errors) {
  if (auto made = make_fresh_dir(dir, errors); !made) return Error{made.error()};
  return StagingFolder(std::move(dir));
}

StagingFolder::StagingFolder(StagingFolder&& other) noexcept : dir_(std::move(other.dir_)) {
  other.dir_.clear();
}

StagingFolder::~StagingFolder() {
  if (!dir_.empty()) remove_folder(dir_);
}

}  // namespace reelwise::install
