// The release manifest reader on any body: it answers a release or one of its own texts, never
// anything else, and a release it answers has what the updater relies on next: a version text,
// an address and a signature.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "update/release_manifest.h"
#include "update/semver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  auto release = reelwise::update::read_release_manifest(body);
  if (!release) {
    const std::string& text = release.error();
    if (!text.starts_with("error decoding response body: ") &&
        text != "the `url` field was not set on the updater response" &&
        text != "the `signature` field was not set on the updater response") {
      std::abort();
    }
    return 0;
  }
  const reelwise::update::Release& read = release.value();
  if (read.url.empty() || read.signature.empty() || !read.manifest.is_object()) std::abort();
  (void)reelwise::update::parse_semver(read.version);
  return 0;
}
