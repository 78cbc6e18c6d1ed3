// The update archive's member check on any path: a path it accepts stays inside the folder the
// archive is unpacked into, whichever way its parts are read; a path it refuses is one that could
// have led outside (absolute, a ".." part) or that no file could have (a NUL).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "update/archive_unpack.h"

namespace {

namespace fs = std::filesystem;

bool could_lead_outside(std::string_view path) {
  if (path.starts_with('/') || path.find('\0') != std::string_view::npos) return true;
  const std::string framed = "/" + std::string(path) + "/";
  return framed.find("/../") != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view path(reinterpret_cast<const char*>(data), size);
  auto relative = reelwise::update::member_path(path);
  if (!relative) {
    if (!could_lead_outside(path)) std::abort();
    return 0;
  }
  if (could_lead_outside(path) || relative->has_root_path()) std::abort();
  for (const fs::path& part : *relative) {
    if (part.empty() || part == "." || part == "..") std::abort();
  }
  const fs::path folder = "/unpacked/here";
  const fs::path target = (folder / *relative).lexically_normal();
  if (!relative->empty() && target.parent_path().string().rfind(folder.string(), 0) != 0) {
    std::abort();
  }
  return 0;
}
