#include <windows.h>

#include <algorithm>

#include "platform/path_rules.h"
#include "platform/wide_text.h"

namespace reelwise::platform {
namespace {

// Both "\" and "/" separate components. Drive letters are the same in either case; in path_key
// the rest of a name is compared exactly, so that key never makes two files that may differ look
// the same.

bool is_separator(char c) { return c == '\\' || c == '/'; }

bool is_drive_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The root at the start of the path in the key's form ("c:/", "c:", "//", "/") and how many
// characters of the path it takes.
std::pair<std::string, std::size_t> root_of(std::string_view path) {
  if (path.size() >= 2 && is_drive_letter(path[0]) && path[1] == ':') {
    std::string root{static_cast<char>(path[0] | 0x20), ':'};
    if (path.size() >= 3 && is_separator(path[2])) return {root + "/", 3};
    return {root, 2};
  }
  if (path.size() >= 2 && is_separator(path[0]) && is_separator(path[1])) return {"//", 2};
  if (!path.empty() && is_separator(path[0])) return {"/", 1};
  return {"", 0};
}

// The device names, in upper case; "COM" and "LPT" take one digit from 1 to 9.
constexpr std::string_view kDevices[] = {"CON", "PRN", "AUX", "NUL"};
constexpr std::string_view kNumberedDevices[] = {"COM", "LPT"};

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool is_device_name(std::string_view name) {
  std::string stem(name.substr(0, name.find('.')));
  while (stem.ends_with(' ')) stem.pop_back();
  std::ranges::transform(stem, stem.begin(), upper);
  if (std::ranges::find(kDevices, stem) != std::end(kDevices)) return true;
  const std::string_view prefix = std::string_view(stem).substr(0, 3);
  return stem.size() == 4 && stem[3] >= '1' && stem[3] <= '9' &&
         std::ranges::find(kNumberedDevices, prefix) != std::end(kNumberedDevices);
}

std::string join_path(std::string_view dir, std::string_view name) {
  std::string joined(dir);
  if (!joined.empty() && !is_separator(joined.back())) joined += '\\';
  joined += name;
  return joined;
}

std::string path_key(std::string_view path) {
  auto [key, taken] = root_of(path);
  const std::size_t root_size = key.size();
  path.remove_prefix(taken);
  while (!path.empty()) {
    const auto end = std::ranges::find_if(path, is_separator);
    const std::string_view component(path.begin(), end);
    path = end == path.end() ? std::string_view{} : std::string_view(end + 1, path.end());
    if (component.empty() || component == ".") continue;
    if (key.size() > root_size) key += '/';
    key += component;
  }
  return key;
}

// Upper case by the invariant rules, one UTF-16 code unit for one, as the file system compares
// names; text that is not UTF-8 keeps its key as it is.
std::string folded_path_key(std::string_view path) {
  const std::string key = path_key(path);
  const auto wide = to_wide(key);
  if (!wide || wide->empty()) return key;
  const int size = static_cast<int>(wide->size());
  std::wstring upper(wide->size(), L'\0');
  if (LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, wide->data(), size, upper.data(), size,
                    nullptr, nullptr, 0) != size) {
    return key;
  }
  return to_utf8(upper);
}

bool is_full_path(std::string_view path) {
  const bool drive =
      path.size() >= 3 && is_drive_letter(path[0]) && path[1] == ':' && is_separator(path[2]);
  const bool share =
      path.size() >= 3 && is_separator(path[0]) && is_separator(path[1]) && !is_separator(path[2]);
  return drive || share;
}

bool is_plain_name(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(kNotInAName) == std::string_view::npos && !name.ends_with('.') &&
         !name.ends_with(' ') && !is_device_name(name);
}

}  // namespace reelwise::platform
