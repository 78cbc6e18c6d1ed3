#pragma once

#include <string>

namespace reelwise::platform {

// Whether anything is at the path (a file, a folder, even a dangling link): its own file
// information can be read. Any failure to read it (missing, no access, a parent that is not a
// folder) counts as nothing there.
bool has_file_info(const std::string& path);

// Deletes the file at the path. A folder is never removed. Returns false on any failure.
bool remove_file(const std::string& path);

}  // namespace reelwise::platform
