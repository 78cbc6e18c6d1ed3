#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace reelwise::platform {

// The host speaks UTF-8 everywhere; Windows' own calls take UTF-16. Every text that crosses into
// the system goes through these two, and so does every path: mingw's std::filesystem::path reads
// a std::string in the ANSI code page, not as UTF-8.

// The UTF-16 form of UTF-8 text; nothing when the text is not valid UTF-8 or holds a NUL, which
// would name a different file than the one asked for.
std::optional<std::wstring> to_wide(std::string_view utf8);

// The UTF-8 form of UTF-16 text from the system. A lone surrogate, which no valid name holds,
// becomes U+FFFD.
std::string to_utf8(std::wstring_view wide);

}  // namespace reelwise::platform
