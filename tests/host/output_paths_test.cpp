#include "ffmpeg/output_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "test_support.h"

namespace reelwise::ffmpeg {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::write_file;

std::set<std::string> names_in(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

class OutputPathsTest : public ::testing::Test {
 protected:
  std::string dir() const { return folder.path().string(); }

  TempDir folder;
  Outputs outputs;
};

TEST_F(OutputPathsTest, SkipsNamesThatAreTaken) {
  write_file(folder / "clip.mp4", "x");
  write_file(folder / "clip (1).mp4", "x");
  EXPECT_EQ(outputs.unique_path(dir(), "clip", "mp4"), folder / "clip (2).mp4");
  EXPECT_EQ(names_in(folder.path()), (std::set<std::string>{"clip.mp4", "clip (1).mp4"}));
}

TEST_F(OutputPathsTest, AFolderOrADanglingLinkTakesTheNameToo) {
  fs::create_directory(folder / "clip.mp4");
  fs::create_symlink(folder / "nowhere", folder / "clip (1).mp4");
  EXPECT_EQ(outputs.unique_path(dir(), "clip", "mp4"), folder / "clip (2).mp4");
}

TEST_F(OutputPathsTest, JoinsByLinuxPathRules) {
  struct Case {
    std::string dir, base, ext, path;
  } cases[] = {
      {"/no/such/folder", "clip", "mp4", "/no/such/folder/clip.mp4"},
      {"/no/such/folder/", "clip", "mp4", "/no/such/folder/clip.mp4"},
      {"", "clip", "mp4", "clip.mp4"},
      // A backslash is part of a Linux file name, not a separator.
      {"C:\\Out\\", "clip", "mp4", "C:\\Out\\/clip.mp4"},
      // Base and extension are used exactly as passed.
      {"/n", "clip", ".mp4", "/n/clip..mp4"},
      {"/n", "clip", "", "/n/clip."},
      {"/n", " a\"b'\nc ", "MP4", "/n/ a\"b'\nc .MP4"},
  };
  for (const auto& [dir, base, ext, path] : cases) {
    EXPECT_EQ(outputs.unique_path(dir, base, ext), path);
  }
}

TEST_F(OutputPathsTest, ADirThatIsAFileGivesThePathBelowIt) {
  write_file(folder / "file", "x");
  EXPECT_EQ(outputs.unique_path(folder / "file", "clip", "mp4"), folder / "file/clip.mp4");
}

TEST_F(OutputPathsTest, DiscardDeletesOnlyPathsHandedOutAndEachOnce) {
  write_file(folder / "mine.mp4", "x");
  write_file(folder / "other.mp4", "x");
  std::string mine = outputs.unique_path(dir(), "mine", "mp4");
  ASSERT_EQ(mine, folder / "mine (1).mp4");
  write_file(mine, "partial");

  outputs.discard(folder / "other.mp4");
  outputs.discard(mine);
  EXPECT_EQ(names_in(folder.path()), (std::set<std::string>{"mine.mp4", "other.mp4"}));

  write_file(mine, "again");
  outputs.discard(mine);
  EXPECT_TRUE(fs::exists(mine));
}

TEST_F(OutputPathsTest, DiscardOfAFileNeverWrittenForgetsThePath) {
  std::string path = outputs.unique_path(dir(), "clip", "mp4");
  outputs.discard(path);
  write_file(path, "written later");
  outputs.discard(path);
  EXPECT_TRUE(fs::exists(path));
}

TEST_F(OutputPathsTest, ComparesPathsComponentByComponent) {
  fs::create_directory(folder / "Out");
  struct Case {
    std::string asked_as;
    bool deleted;
  } cases[] = {
      {dir() + "//Out/./clip.mp4", true}, {dir() + "/./Out//clip.mp4/", true},
      {dir() + "/out/clip.mp4", false},   {dir() + "/Out/Clip.mp4", false},
      {dir() + "/Out\\clip.mp4", false},  {dir() + "/Out/../Out/clip.mp4", false},
  };
  for (const auto& [asked_as, deleted] : cases) {
    std::string path = outputs.unique_path(folder / "Out", "clip", "mp4");
    write_file(path, "x");
    outputs.discard(asked_as);
    EXPECT_EQ(fs::exists(path), !deleted) << asked_as;
    outputs.discard(path);
  }
}

TEST_F(OutputPathsTest, NeverRemovesAFolder) {
  std::string path = outputs.unique_path(dir(), "clip", "mp4");
  fs::create_directory(path);
  outputs.discard(path);
  EXPECT_TRUE(fs::is_directory(path));
}

TEST_F(OutputPathsTest, ANameThatIsNotUtf8ComesBackAsTextAndIsStillDiscarded) {
  std::string path = outputs.unique_path(dir(), "clip\xff", "mp4");
  EXPECT_EQ(path, folder / "clip\uFFFD.mp4");
  write_file(folder / "clip\xff.mp4", "x");
  outputs.discard(folder / "clip\xff.mp4");
  EXPECT_FALSE(fs::exists(folder / "clip\xff.mp4"));
}

TEST_F(OutputPathsTest, ANameWithANulByteStandsForNoOtherFile) {
  write_file(folder / "a", "not an output");
  std::string path = outputs.unique_path(dir(), std::string("a\0b", 3), "mp4");
  outputs.discard(path);
  EXPECT_TRUE(fs::exists(folder / "a"));
}

}  // namespace
}  // namespace reelwise::ffmpeg
