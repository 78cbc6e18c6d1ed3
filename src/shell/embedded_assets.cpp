/*
 * Finds a URL path in the built-in table by linear search and inflates the match into a new string
 * on every call.
 */
#include "shell/embedded_assets.h"

#include <zlib.h>

#include <algorithm>

namespace reelwise::shell {

std::optional<Asset> load_asset(std::string_view path) {
  if (path == "/") path = "/index.html";
  const auto assets = embedded_assets();
  const auto found = std::ranges::find(assets, path, &EmbeddedAsset::path);
  if (found == assets.end()) return std::nullopt;

  std::string body(found->size, '\0');
  // Goes in as the buffer's capacity and comes back as the bytes written.
  uLongf size = body.size();
  if (uncompress(reinterpret_cast<Bytef*>(body.data()), &size, found->deflated.data(),
                 found->deflated.size()) != Z_OK ||
      size != body.size()) {
    return std::nullopt;
  }
  return Asset{found->mime, std::move(body)};
}

}  // namespace reelwise::shell
