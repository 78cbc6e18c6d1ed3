#include "platform/path_rules.h"

namespace reelwise::platform {

// Only "/" separates components; a backslash is an ordinary character in a file name and
// letter case always matters.

std::string join_path(std::string_view dir, std::string_view name) {
  std::string joined(dir);
  if (!joined.empty() && joined.back() != '/') joined += '/';
  joined += name;
  return joined;
}

// Repeated separators and "." components say nothing, so the key drops them; a leading "/"
// keeps absolute and relative paths apart.
std::string path_key(std::string_view path) {
  std::string key = path.starts_with('/') ? "/" : "";
  while (!path.empty()) {
    std::size_t end = path.find('/');
    std::string_view component = path.substr(0, end);
    path = end == std::string_view::npos ? std::string_view{} : path.substr(end + 1);
    if (component.empty() || component == ".") continue;
    if (!key.empty() && key.back() != '/') key += '/';
    key += component;
  }
  return key;
}

std::string folded_path_key(std::string_view path) { return path_key(path); }

bool is_full_path(std::string_view path) { return path.starts_with('/'); }

bool is_device_name(std::string_view) { return false; }

bool is_plain_name(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(kNotInAName) == std::string_view::npos;
}

}  // namespace reelwise::platform
