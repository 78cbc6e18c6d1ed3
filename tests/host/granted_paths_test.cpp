#include "ffmpeg/granted_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/path_rules.h"
#include "test_support.h"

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

// Spellings that differ in letter case beyond a drive letter, against real files: on Windows the
// system decides, and a spelling is granted when it reaches the very file (or folder) granted; on
// Linux letter case always tells names apart, and the other spelling is another file.
TEST(GrantedPaths, AnotherLetterCaseIsGrantedOnlyWhereTheSystemFindsTheSameFile) {
  testing::TempDir root;
  const std::string folder = root / "Vidéos Été";
  std::filesystem::create_directory(platform::path_of(folder));
  auto in_folder = [&](const std::string& name) { return platform::join_path(folder, name); };
  const std::string clip = in_folder("Clip É 名前.mp4");
  for (const char* name : {"Clip É 名前.mp4", "other.mp4", "OTHER.mp4"}) {
    testing::write_file(platform::path_of(in_folder(name)), name);
  }
  GrantedPaths grants;
  grants.grant({clip, in_folder("other.mp4"), in_folder("Gone.mp4"), folder});
#ifdef _WIN32
  constexpr bool kCaseIgnored = true;
#else
  constexpr bool kCaseIgnored = false;
#endif
  struct Case {
    std::string path;
    bool granted;
  } cases[] = {
      {clip, true},
      {root / "VIDÉOS ÉTÉ", kCaseIgnored},
      {platform::join_path(root / "vidéos été", "CLIP é 名前.MP4"), kCaseIgnored},
      {in_folder("clip é 名前.mp4"), kCaseIgnored},
      // Another file of the same letters: on Windows "OTHER.mp4" and "other.mp4" are one file.
      {in_folder("OTHER.mp4"), kCaseIgnored},
      {in_folder("Other.mp4"), kCaseIgnored},
      // Granted under one case, but no file to compare with under another.
      {in_folder("Gone.mp4"), true},
      {in_folder("GONE.mp4"), false},
      // Another letter, not another case.
      {in_folder("Clip E 名前.mp4"), false},
  };
  for (const auto& [path, granted] : cases) EXPECT_EQ(grants.contains(path), granted) << path;
}

}  // namespace
}  // namespace reelwise::ffmpeg
