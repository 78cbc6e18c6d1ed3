#include "ffmpeg/granted_paths.h"

#include <gtest/gtest.h>

#include <string>

namespace reelwise::ffmpeg {
namespace {

#ifndef _WIN32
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
#else
// Both separators and either case of the drive letter spell the same path; the rest of a name
// keeps its case, and a path without a drive or share is no full path.
TEST(GrantedPaths, HoldsWindowsPathsUnderAnySpellingOfTheSameText) {
  GrantedPaths grants;
  grants.grant({"C:\\Users\\u\\clip.mp4", "\\\\server\\share\\a.mp4", "clip.mp4", "/home/u/x.mp4",
                "C:clip.mp4"});
  struct Case {
    std::string path;
    bool granted;
  } cases[] = {
      {"C:\\Users\\u\\clip.mp4", true},
      {"c:/Users/u/clip.mp4", true},
      {"C:\\Users\\.\\u\\\\clip.mp4", true},
      {"//server/share/a.mp4", true},
      {"C:\\Users\\U\\clip.mp4", false},
      {"D:\\Users\\u\\clip.mp4", false},
      {"clip.mp4", false},
      {"/home/u/x.mp4", false},
      {"C:clip.mp4", false},
  };
  for (const auto& [path, granted] : cases) EXPECT_EQ(grants.contains(path), granted) << path;
}
#endif

}  // namespace
}  // namespace reelwise::ffmpeg
