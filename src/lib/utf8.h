#pragma once

#include <string_view>

namespace reelwise {

// Whether the bytes are well-formed UTF-8: shortest forms only, no surrogates, nothing past
// U+10FFFF.
bool is_valid_utf8(std::string_view bytes);

}  // namespace reelwise
