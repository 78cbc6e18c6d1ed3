#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace reelwise::platform {

// The UTF-16 command line that starts `program` with `args` on Windows, where a child receives one
// line and its C runtime splits it back into arguments. The program comes first, always in
// quotes (the runtime reads it up to the next quote, with no escapes, and a path holds no quote).
// Each argument follows after a blank: as it is when it has no blank, tab, line feed, vertical
// tab or quote and is not empty; else in quotes, with every quote escaped by a backslash and the
// backslashes in front of a quote, or of the closing quote, doubled. Nothing when an argument is
// not valid UTF-8 or holds a NUL.
std::optional<std::wstring> windows_command_line(const std::filesystem::path& program,
                                                 const std::vector<std::string>& args);

}  // namespace reelwise::platform
