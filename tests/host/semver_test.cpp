/*
 * Checks parse_semver and the comparison of its results: which texts are versions, how they split
 * into numbers and pre-release parts, and how two versions are ordered. The tables run from
 * accepted texts through refused ones to an ascending list.
 */
#include "update/semver.h"

#include <gtest/gtest.h>

namespace reelwise::update {
namespace {

TEST(SemVer, ReadsTheThreeNumbersAndThePreReleaseWithOrWithoutALeadingV) {
  struct Case {
    const char* text;
    std::uint64_t major, minor, patch;
    // The parts between dots, kept as text even when numeric. A hyphen inside a part does not
    // split it and the build part is dropped, so "1.0.0-alpha-2.x+build.7" gives "alpha-2" and
    // "x".
    std::vector<std::string> pre_release;
  };
  const Case cases[] = {
      {"1.2.3", 1, 2, 3, {}},
      {"v1.2.3", 1, 2, 3, {}},
      {"2026.1215.930", 2026, 1215, 930, {}},
      {"0.0.0", 0, 0, 0, {}},
      {"1.0.0-rc.1", 1, 0, 0, {"rc", "1"}},
      {"1.0.0-alpha-2.x+build.7", 1, 0, 0, {"alpha-2", "x"}},
      {"1.0.0+20261215", 1, 0, 0, {}},
  };
  for (const Case& test : cases) {
    auto version = parse_semver(test.text);
    ASSERT_TRUE(version) << test.text;
    EXPECT_EQ(version->major, test.major) << test.text;
    EXPECT_EQ(version->minor, test.minor) << test.text;
    EXPECT_EQ(version->patch, test.patch) << test.text;
    EXPECT_EQ(version->pre_release, test.pre_release) << test.text;
  }
}

TEST(SemVer, RefusesTextsThatAreNoSemanticVersion) {
  // Among the reasons are leading zeros, empty parts, a capital V, blanks around the text and
  // characters such as the underscore. The last number is above 18446744073709551615, the largest
  // that 64 bits hold, and must be refused, not wrapped.
  for (const char* text : {"", "1", "1.2", "1.2.3.4", "V1.2.3", "01.2.3", "1.02.3", "1.2.3-",
                           "1.2.3-rc..1", "1.2.3-01", "1.2.3+", "1.2.3-r_c", "1.2.x", " 1.2.3",
                           "1.2.3 ", "-1.2.3", "99999999999999999999.0.0"}) {
    EXPECT_FALSE(parse_semver(text)) << '"' << text << '"';
  }
}

TEST(SemVer, OrdersVersionsAsSemanticVersioningDoes) {
  // Each version is lower than the next.
  const char* ascending[] = {"1.0.0-alpha",    "1.0.0-alpha.1",  "1.0.0-alpha.beta",
                             "1.0.0-beta",     "1.0.0-beta.2",   "1.0.0-beta.11",
                             "1.0.0-rc.1",     "1.0.0",          "1.0.1",
                             "1.2.0",          "1.10.0",         "2.0.0",
                             "2026.1030.1713", "2026.1030.1714", "2026.1101.5",
                             "2026.1215.930",  "2027.101.0"};
  for (std::size_t i = 0; i + 1 < std::size(ascending); ++i) {
    auto lower = parse_semver(ascending[i]);
    auto higher = parse_semver(ascending[i + 1]);
    ASSERT_TRUE(lower && higher) << ascending[i] << " " << ascending[i + 1];
    EXPECT_LT(*lower, *higher) << ascending[i] << " < " << ascending[i + 1];
    EXPECT_GT(*higher, *lower) << ascending[i + 1] << " > " << ascending[i];
  }
}

TEST(SemVer, IgnoresTheBuildPartAndTheLeadingV) {
  EXPECT_EQ(*parse_semver("v1.2.3+abc"), *parse_semver("1.2.3"));
  // The build part is cut off before the pre-release is split: the parts are "rc" and "1", not
  // "rc" and "1+x".
  EXPECT_EQ(*parse_semver("1.2.3-rc.1+x"), *parse_semver("v1.2.3-rc.1"));
}

}  // namespace
}  // namespace reelwise::update
