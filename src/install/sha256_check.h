#pragma once

#include <string>

#include "install/download.h"

namespace reelwise::install {

// A download's check against the SHA-256 digest `sha256` (64 hexadecimal digits, in either
// case): every piece is hashed as it arrives, and a whole with another digest fails with
// "checksum mismatch for URL".
PieceCheck sha256_check(std::string sha256, std::string url);

}  // namespace reelwise::install
