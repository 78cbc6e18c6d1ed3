#pragma once

#include "install/file_errors.h"

namespace reelwise::update {

// What an update says when the disk is full: the operating system's "No space left on device"
// tells a user nothing about what to do.
inline constexpr const char* kUpdateDiskFull =
    "there is not enough free disk space to install the update; free some space and try again";

// How the updater words its failed file operations: the operating system's text, except for a
// full disk or a used-up disk quota, which give kUpdateDiskFull.
inline constexpr install::FileErrors kUpdateFileErrors{.disk_full = kUpdateDiskFull};

}  // namespace reelwise::update
