#pragma once

#include <string>
#include <string_view>

namespace reelwise {

// Whether the bytes are well-formed UTF-8: shortest forms only, no surrogates, nothing past
// U+10FFFF.
bool is_valid_utf8(std::string_view bytes);

// The bytes as UTF-8 text: each byte that does not belong to a well-formed sequence becomes
// U+FFFD, the replacement character.
std::string to_valid_utf8(std::string_view bytes);

}  // namespace reelwise
