/*
 * Tests the UTF-8 check and the repair of broken text as a pair: one table fixes which byte
 * strings is_valid_utf8 accepts, the other what to_valid_utf8 makes of broken ones, and each
 * repaired text goes back through the check.
 */
#include "lib/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace reelwise {
namespace {

TEST(Utf8, AcceptsOnlyWellFormedText) {
  struct Case {
    // The NUL case gives its length, since a bare literal would end at the NUL.
    std::string bytes;
    bool valid;
  } cases[] = {
      {"", true},
      {"plain ascii", true},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xac", true},
      {"\xef\xbf\xbf\xf4\x8f\xbf\xbf", true},  // U+FFFF, U+10FFFF
      {"\xff", false},
      {"\xc3", false},              // cut short
      {"\xc3\x28", false},          // bad continuation
      {"\xc0\xaf", false},          // overlong "/"
      {"\xe0\x80\xaf", false},      // overlong, three bytes
      {"\xed\xa0\x80", false},      // surrogate
      {"\xf4\x90\x80\x80", false},  // past U+10FFFF
      {"\x80", false},              // lone continuation
      {std::string("nul\0ok", 6), true},
  };
  for (const auto& [bytes, valid] : cases) EXPECT_EQ(is_valid_utf8(bytes), valid) << bytes;
}

TEST(Utf8, ReplacesEachStrayByteWithTheReplacementCharacter) {
  // Bytes are replaced one by one: the cut-short \xe2\x82 gives two U+FFFD, not one. "a\xff" is
  // split from "b" because the hex escape would take the b as another digit.
  struct Case {
    std::string bytes, text;
  } cases[] = {
      {"caf\xc3\xa9", "caf\xc3\xa9"},
      {"a\xff"
       "b",
       "a\uFFFD"
       "b"},
      {"\xc3", "\uFFFD"},
      {"\xe2\x82", "\uFFFD\uFFFD"},
      {"\xc0\xaf/", "\uFFFD\uFFFD/"},
  };
  for (const auto& [bytes, text] : cases) {
    EXPECT_EQ(to_valid_utf8(bytes), text);
    EXPECT_TRUE(is_valid_utf8(to_valid_utf8(bytes)));
  }
}

}  // namespace
}  // namespace reelwise
