// The path comparison: a key is its own key, and spellings that name the same path by these rules
// (a doubled separator, a "." component) give the same key.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/path_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path(reinterpret_cast<const char*>(data), size);
  const std::string key = reelwise::platform::path_key(path);
  if (reelwise::platform::path_key(key) != key) std::abort();

  // The same path with every separator doubled and "./" put before each component.
  std::string respelled;
  for (char c : path) {
    respelled += c;
    if (c == '/') respelled += "/./";
  }
  if (reelwise::platform::path_key(respelled) != key) std::abort();
  if (reelwise::platform::path_key(path + "/") != key && !path.empty()) std::abort();
  return 0;
}
