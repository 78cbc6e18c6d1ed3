#pragma once

#include <cerrno>

#include "install/file_errors.h"
#include "lib/result.h"

namespace reelwise::ffmpeg {

// What an install says when the disk is full: the operating system's "No space left on device"
// tells a user nothing about what to do.
inline constexpr const char* kDiskFull =
    "there is not enough free disk space to install FFmpeg; free some space and try again";

// How the engine install words its failed file operations: the operating system's text, except
// for a full disk or a used-up disk quota, which give kDiskFull.
inline constexpr install::FileErrors kInstallFileErrors{.disk_full = kDiskFull};

// The error of a file operation of the install that failed with the error `code`.
inline Error install_file_error(int code = errno) { return kInstallFileErrors.of(code); }

}  // namespace reelwise::ffmpeg
