#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace reelwise::shell {

// One file of the front end as the build stored it: deflated (zlib format) inside the executable.
struct EmbeddedAsset {
  std::string_view path;  // URL path, e.g. "/app.js"
  std::string_view mime;
  std::span<const unsigned char> deflated;
  std::size_t size;  // inflated size in bytes
};

// The table the build generates.
std::span<const EmbeddedAsset> embedded_assets();

struct Asset {
  std::string_view mime;
  std::string body;
};

// The inflated file served at a URL path ("/" means "/index.html"), or nothing for an unknown path.
std::optional<Asset> load_asset(std::string_view path);

}  // namespace reelwise::shell
