#pragma once

#include <cerrno>
#include <string_view>

#include "lib/result.h"

namespace reelwise::install {

// How an install words a file operation that failed with the error `code`: the operating
// system's text, except for a full disk or a used-up disk quota, where the system's "No space
// left on device" tells a user nothing about what to do and the install says `disk_full`.
struct FileErrors {
  std::string_view disk_full;

  Error of(int code = errno) const;
};

}  // namespace reelwise::install
