// The engine manifest parser on any body: it answers a manifest or a decoding text, never
// anything else, and a manifest it answers has what the installer relies on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ffmpeg/engine_manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  auto manifest = reelwise::ffmpeg::parse_engine_manifest(body);
  if (!manifest) {
    if (!manifest.error().starts_with("error decoding response body: ")) std::abort();
    return 0;
  }
  for (const auto& [key, archives] : manifest.value().platforms) {
    for (const auto& archive : archives) {
      (void)archive.url.size();
      (void)archive.sha256.size();
      for (const auto& [name, path] : archive.files) (void)(name.size() + path.size());
    }
  }
  return 0;
}
