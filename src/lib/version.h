#pragma once

namespace reelwise::config {

// The application version (see cmake/Version.cmake). It is defined in a generated source of its
// own, so a new version recompiles that one file and the links, not every user of config.h.
extern const char* const kVersion;

}  // namespace reelwise::config
