/*
 * Answers the name test with the platform layer's own rule.
 */
#include "install/file_names.h"

#include "platform/path_rules.h"

namespace reelwise::install {

bool is_plain_file_name(std::string_view name) { return platform::is_plain_name(name); }

}  // namespace reelwise::install
