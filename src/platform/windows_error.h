#pragma once

#include "lib/result.h"

namespace reelwise::platform {

// The system's text for the Windows error `code` ("There is not enough space on the disk." for
// ERROR_DISK_FULL), as FormatMessageW gives it in the user's language, without the line break it
// ends with.
Error windows_error(unsigned long code);

// The same for the calling thread's last error (GetLastError).
Error last_windows_error();

}  // namespace reelwise::platform
