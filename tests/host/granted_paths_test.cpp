#include "ffmpeg/granted_paths.h"

#include <gtest/gtest.h>

#include <string>

namespace reelwise::ffmpeg {
namespace {

TEST(GrantedPaths, HoldsFullPathsAsChosenUnderAnySpellingOfTheSameText) {
  GrantedPaths grants;
  grants.grant({"/home/u/clip.mp4", "/home/u/Out", "clip.mp4", "concat:/a|/b",
                std::string("/home/u/a\0b", 11)});
  struct Case {
    std::string path;
    bool granted;
  } cases[] = {
      {"/home/u/clip.mp4", true},
      {"//home/./u/clip.mp4", true},
      {"/home/u/Out/", true},
      {"/home/u/Clip.mp4", false},
      {"/home/u/x/../clip.mp4", false},
      {"/home/u/Out/clip.mp4", false},  // a folder grants nothing inside it
      {"clip.mp4", false},
      {"concat:/a|/b", false},
      {"/home/u/a", false},
      {"/home/u", false},
  };
  for (const auto& [path, granted] : cases) EXPECT_EQ(grants.contains(path), granted) << path;
}

}  // namespace
}  // namespace reelwise::ffmpeg
