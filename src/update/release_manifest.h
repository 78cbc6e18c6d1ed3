#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lib/json.h"
#include "lib/result.h"

namespace reelwise::update {

// This build's keys in a release manifest's `platforms`, most specific first; the manifest's own
// top-level `url` and `signature` serve when neither is there.
#if defined(_WIN32) && defined(__x86_64__)
inline constexpr const char* kUpdateTargets[] = {"windows-x86_64-nsis", "windows-x86_64"};
#elif defined(__linux__) && defined(__x86_64__)
inline constexpr const char* kUpdateTargets[] = {"linux-x86_64-tar", "linux-x86_64"};
#elif defined(__linux__) && defined(__aarch64__)
inline constexpr const char* kUpdateTargets[] = {"linux-aarch64-tar", "linux-aarch64"};
#else
#error "no update target for this operating system and processor"
#endif

// What the service offers: the release manifest, read, with this build's platform entry picked.
struct Release {
  std::string version;
  std::string notes;     // empty when the manifest has none
  std::string pub_date;  // empty when the manifest has none
  std::string url;
  std::string signature;  // the base64 text of the minisign signature file
  // The archive's size in bytes, when the entry announces it in `size`; the download may not
  // pass it.
  std::optional<std::uint64_t> size;
  Json manifest;  // the whole document, as it came
};

// Reads a release manifest. A body that is not a JSON object, or a `version` that is missing or
// not a string, fails with "error decoding response body: " and the reason; an entry without
// `url` or `signature` fails with "the `url` field was not set on the updater response" or the
// same for `signature`. A `size` that is not a whole number of bytes is left out.
Result<Release> read_release_manifest(std::string_view body);

}  // namespace reelwise::update
