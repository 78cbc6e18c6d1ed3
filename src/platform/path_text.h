#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace reelwise::platform {

// The host's texts are UTF-8. std::filesystem::path reads and gives a std::string in the system's
// narrow encoding, which on Windows is the ANSI code page, not UTF-8; a path that crosses between
// the host's texts and the file system goes through these two instead.

inline std::string path_text(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

inline std::filesystem::path path_of(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

}  // namespace reelwise::platform
