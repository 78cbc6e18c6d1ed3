#pragma once

#include <string>

#include "lib/result.h"

namespace reelwise::platform {

// Gives the file `to` the modification time of `from` (what a link at `from` points to), to the
// nanosecond where the file system keeps it. A link at `to` is changed itself, never what it
// points to. Fails with the operating system's text.
Status copy_modification_time(const std::string& from, const std::string& to);

}  // namespace reelwise::platform
