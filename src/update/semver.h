#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace reelwise::update {

// A semantic version: major.minor.patch, an optional pre-release ("-rc.1") and an optional build
// part ("+abc"), which takes no part in comparisons.
struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> pre_release;  // its dot-separated identifiers; empty for a release
};

// Reads "1.2.3", "v1.2.3-beta.2+build.5" and the like. Numbers have no leading zeros (except 0
// itself), identifiers use only ASCII letters, digits and "-". Nothing when the text is not one.
std::optional<SemVer> parse_semver(std::string_view text);

// Major, minor and patch in turn; then a version with a pre-release comes before the release
// itself, and pre-releases compare identifier by identifier: numbers by value and below words,
// words in ASCII order, and a shorter list first when all its identifiers are equal.
std::strong_ordering operator<=>(const SemVer& a, const SemVer& b);
bool operator==(const SemVer& a, const SemVer& b);

}  // namespace reelwise::update
