#pragma once

#include <string_view>

namespace reelwise::install {

// Whether `name` can only mean a file directly inside a folder: not empty, no separator, no NUL,
// and neither "." nor "..".
bool is_plain_file_name(std::string_view name);

}  // namespace reelwise::install
