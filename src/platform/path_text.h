#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#ifdef _WIN32
#include "platform/wide_text.h"
#endif

namespace reelwise::platform {

// The host's texts are UTF-8; every path that crosses between them and the file system goes
// through these two. On Linux a path is bytes and both are plain copies. On Windows a path is
// UTF-16 and std::filesystem::path would read and give a std::string in the ANSI code page (and
// throw on what it cannot convert), so both go through the UTF-8 <-> UTF-16 helper instead.

// The path as UTF-8 text. On Windows a lone surrogate in a name, which the file system allows,
// becomes U+FFFD.
inline std::string path_text(const std::filesystem::path& path) {
#ifdef _WIN32
  return to_utf8(path.native());
#else
  return path.native();
#endif
}

// The path that the text names. On Windows text that is not UTF-8, or holds a NUL, names no file
// and gives the empty path.
inline std::filesystem::path path_of(std::string_view utf8) {
#ifdef _WIN32
  return std::filesystem::path(to_wide(utf8).value_or(std::wstring()));
#else
  return std::filesystem::path(std::string(utf8));
#endif
}

}  // namespace reelwise::platform
