#pragma once

#include <string>
#include <string_view>

namespace reelwise::platform {

// `dir` and `name` joined with one separator; an empty `dir` gives `name` alone.
std::string join_path(std::string_view dir, std::string_view name);

// A key under which two texts naming the same path compare equal by this platform's rules,
// component by component. Nothing on disk is consulted and ".." is not resolved.
std::string path_key(std::string_view path);

}  // namespace reelwise::platform
