#pragma once

#include <filesystem>

#include "install/file_errors.h"
#include "lib/result.h"

namespace reelwise::install {

// Removes the folder and everything in it, as far as it can; a sealed folder is made writable
// again first.
void remove_folder(const std::filesystem::path& dir);

// Removes whatever is at `dir`, then creates it afresh with any missing parents. Fails with the
// text `errors` gives.
Status make_fresh_dir(const std::filesystem::path& dir, const FileErrors& errors);

// Puts the folder `staged` in the place of `target` in one step, exchanging the two, so there is
// never a moment without a `target`; then removes what was replaced. A failed swap leaves both as
// they were. Fails with the operating system's text.
Status swap_into_place(const std::filesystem::path& staged, const std::filesystem::path& target);

// The folder an install puts its work together in, beside the folder it replaces and so on the
// same file system: what it builds there can be swapped into place in one step. It is removed,
// with whatever is in it, when the install ends, however it ends, so a failed install leaves the
// disk as it was.
class StagingFolder {
 public:
  // Removes whatever an earlier install left at `dir`, then creates it afresh. Fails with the
  // text `errors` gives.
  static Result<StagingFolder> create(std::filesystem::path dir, const FileErrors& errors);

  StagingFolder(StagingFolder&& other) noexcept;
  StagingFolder& operator=(StagingFolder&&) = delete;
  StagingFolder(const StagingFolder&) = delete;
  StagingFolder& operator=(const StagingFolder&) = delete;
  ~StagingFolder();

  const std::filesystem::path& path() const { return dir_; }

 private:
  explicit StagingFolder(std::filesystem::path dir) : dir_(std::move(dir)) {}
  std::filesystem::path dir_;  // empty once moved from
};

}  // namespace reelwise::install
