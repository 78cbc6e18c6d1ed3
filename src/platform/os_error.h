#pragma once

#include <cerrno>
#include <system_error>

#include "lib/result.h"

namespace reelwise::platform {

// The operating system's text for the error `code` of a system call, "No space left on device"
// for ENOSPC, as the error of the work that made the call.
inline Error os_error(int code = errno) { return Error{std::generic_category().message(code)}; }

}  // namespace reelwise::platform
