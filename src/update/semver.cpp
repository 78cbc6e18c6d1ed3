/*
 * Turns version text into a SemVer and orders two of them, so that an offered version can be told
 * from an older or equal one. Parsing cuts the text from the back, build part first, then
 * pre-release, and leaves three numbers. Comparison relies on parsing having refused leading zeros
 * in numeric identifiers.
 */
#include "update/semver.h"

#include <algorithm>
#include <charconv>
#include <tuple>

namespace reelwise::update {
namespace {

bool is_number(std::string_view text) {
  return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

bool is_identifier(std::string_view text) {
  return !text.empty() && std::ranges::all_of(text, [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
  });
}

// Digits alone are not enough: "01" is refused, and so is a value past 64 bits, where from_chars
// reports an error.
std::optional<std::uint64_t> read_number(std::string_view text) {
  if (!is_number(text) || (text.size() > 1 && text[0] == '0')) return std::nullopt;
  std::uint64_t value = 0;
  auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (failed != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The parts between separators; one empty part for an empty text.
std::vector<std::string_view> split(std::string_view text, char separator) {
  // The parts are views into the caller's text, so they are valid only as long as it is.
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t end = text.find(separator);
    parts.push_back(text.substr(0, end));
    if (end == std::string_view::npos) return parts;
    text.remove_prefix(end + 1);
  }
}

std::strong_ordering compare_identifiers(const std::string& a, const std::string& b) {
  const bool a_number = is_number(a);
  const bool b_number = is_number(b);
  if (a_number && b_number) {
    if (a.size() != b.size()) return a.size() <=> b.size();  // no leading zeros: longer is larger
    // With equal lengths, digit order is number order: "12" comes before "15".
    return a.compare(b) <=> 0;
  }
  if (a_number != b_number)
    return a_number ? std::strong_ordering::less : std::strong_ordering::greater;
  return a.compare(b) <=> 0;
}

}  // namespace

std::optional<SemVer> parse_semver(std::string_view text) {
  if (text.starts_with('v')) text.remove_prefix(1);
  // The build part goes first because it may hold a "-": in "1.2.3+a-b" the dash starts no
  // pre-release. An empty one, as in "1.2.3+", yields one empty part and is refused.
  if (auto plus = text.find('+'); plus != std::string_view::npos) {
    auto build = split(text.substr(plus + 1), '.');
    if (!std::ranges::all_of(build, is_identifier)) return std::nullopt;
    text = text.substr(0, plus);
  }
  SemVer version;
  // Only the first dash separates; "1.0.0-x-y" has the single identifier "x-y".
  if (auto dash = text.find('-'); dash != std::string_view::npos) {
    for (auto identifier : split(text.substr(dash + 1), '.')) {
      if (!is_identifier(identifier)) return std::nullopt;
      if (is_number(identifier) && !read_number(identifier)) return std::nullopt;
      version.pre_release.emplace_back(identifier);
    }
    text = text.substr(0, dash);
  }
  auto core = split(text, '.');
  if (core.size() != 3) return std::nullopt;
  auto major = read_number(core[0]);
  auto minor = read_number(core[1]);
  auto patch = read_number(core[2]);
  if (!major || !minor || !patch) return std::nullopt;
  version.major = *major;
  version.minor = *minor;
  version.patch = *patch;
  return version;
}

std::strong_ordering operator<=>(const SemVer& a, const SemVer& b) {
  if (auto order = std::tie(a.major, a.minor, a.patch) <=> std::tie(b.major, b.minor, b.patch);
      order != 0) {
    return order;
  }
  // Must come before the list comparison, which would put the empty list of a release first.
  if (a.pre_release.empty() != b.pre_release.empty()) {
    return a.pre_release.empty() ? std::strong_ordering::greater : std::strong_ordering::less;
  }
  return std::lexicographical_compare_three_way(a.pre_release.begin(), a.pre_release.end(),
                                                b.pre_release.begin(), b.pre_release.end(),
                                                compare_identifiers);
}

bool operator==(const SemVer& a, const SemVer& b) { return (a <=> b) == 0; }

}  // namespace reelwise::update
