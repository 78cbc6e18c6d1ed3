#pragma once

#include <filesystem>
#include <optional>

#include "lib/result.h"

namespace reelwise::platform {

// A folder of this process's own, readable and writable only by its user, made under the
// session's runtime folder (or the system's temporary folder) with a fresh name. It is removed
// with everything in it when the object goes.
class PrivateFolder {
 public:
  static Result<PrivateFolder> create(const std::string& prefix);

  PrivateFolder(PrivateFolder&& other) noexcept;
  PrivateFolder& operator=(PrivateFolder&&) = delete;
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;
  ~PrivateFolder();

  const std::filesystem::path& path() const { return path_; }

 private:
  explicit PrivateFolder(std::filesystem::path path) : path_(std::move(path)) {}
  std::filesystem::path path_;  // empty once moved from
};

}  // namespace reelwise::platform
