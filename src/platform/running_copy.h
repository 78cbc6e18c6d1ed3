#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "lib/result.h"

namespace reelwise::platform {

// The running program's own file, with every link resolved. Read it at start-up: once an update
// has replaced the app folder, the running process's file is no longer at that path.
Result<std::filesystem::path> running_program();

// Whether the current user may create, rename and delete entries in the folder.
bool can_write_into(const std::filesystem::path& dir);

// Replaces this process with `program` started with `args` (args[0] included), keeping the
// process id. Returns only when that fails, with the system's reason.
Error replace_process(const std::filesystem::path& program, const std::vector<std::string>& args);

}  // namespace reelwise::platform
