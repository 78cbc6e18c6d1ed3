#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace reelwise::testing {

// One entry of a test archive: a regular file with its bytes, or a symbolic link to `bytes`.
struct ArchiveEntry {
  std::string path;
  std::string bytes;
  bool executable = false;
  bool link = false;
};

// Writes a tar stream compressed with xz holding exactly these entries, under exactly these
// paths, whatever they say (the tests need archives that try to escape).
void write_tar_xz(const std::filesystem::path& archive, const std::vector<ArchiveEntry>& entries);

}  // namespace reelwise::testing
