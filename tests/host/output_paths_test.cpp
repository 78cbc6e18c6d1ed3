#include "ffmpeg/output_paths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "ffmpeg/samples.h"
#include "platform/path_text.h"
#include "test_support.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/windows_error.h"
#endif

namespace reelwise::ffmpeg {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::write_file;

// The separator the system's own paths use, as unique_path joins with it.
#ifdef _WIN32
const std::string kSeparator = "\\";
#else
const std::string kSeparator = "/";
#endif

#ifdef _WIN32
// The path with its drive letter in the other case.
std::string with_other_drive_case(std::string path) {
  path[0] = static_cast<char>(path[0] ^ 0x20);
  return path;
}
#endif

std::set<std::string> names_in(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    names.insert(platform::path_text(entry.path().filename()));
  }
  return names;
}

class OutputPathsTest : public ::testing::Test {
 protected:
  std::string dir() const { return platform::path_text(folder.path()); }

  TempDir folder;
  Outputs outputs;
};

TEST_F(OutputPathsTest, SkipsNamesThatAreTaken) {
  write_file(folder / "clip.mp4", "x");
  write_file(folder / "clip (1).mp4", "x");
  EXPECT_EQ(outputs.unique_path(dir(), "clip", "mp4").value(), folder / "clip (2).mp4");
  // The files that were there are untouched; the name handed out is reserved as an empty file.
  EXPECT_EQ(names_in(folder.path()),
            (std::set<std::string>{"clip.mp4", "clip (1).mp4", "clip (2).mp4"}));
  EXPECT_EQ(fs::file_size(folder / "clip (2).mp4"), 0u);
  EXPECT_EQ(fs::file_size(folder / "clip.mp4"), 1u);
}

// The Windows suites make no symbolic links: mingw's standard library cannot, and a folder link
// that wine makes with CreateSymbolicLinkW cannot be followed to make a file. There the tests that
// need a link run without it or are skipped; a run on real Windows would prove those.
constexpr const char* kNoLinksUnderWine = "wine's symbolic links cannot be followed";

TEST_F(OutputPathsTest, TwoSpellingsOfOneFolderNeverGetTheSameName) {
  fs::create_directory(folder / "real");
#ifdef _WIN32
  // Either separator, a trailing one, a letter case of its own, and ".." that the system resolves
  // in the text before it looks at the disk.
  const std::string spellings[] = {dir() + "\\real", dir() + "/REAL", dir() + "\\other\\..\\real",
                                   dir() + "\\real\\"};
#else
  fs::create_directory_symlink(folder / "real", folder / "link");
  const std::string spellings[] = {dir() + "/real", dir() + "/link", dir() + "/link/../real",
                                   dir() + "/real/"};
#endif
  std::set<std::string> names;
  for (const std::string& spelling : spellings) {
    std::string path = outputs.unique_path(spelling, "clip", "mp4").value();
    names.insert(platform::path_text(platform::path_of(path).filename()));
    // Even when the reserved file goes, the name stays taken for the folder, however spelled.
    fs::remove(path);
  }
  EXPECT_EQ(names,
            (std::set<std::string>{"clip.mp4", "clip (1).mp4", "clip (2).mp4", "clip (3).mp4"}));
}

TEST_F(OutputPathsTest, ANameReservedOnDiskIsTakenForEveryoneElse) {
  std::string path = outputs.unique_path(dir(), "clip", "mp4").value();
  ASSERT_TRUE(fs::exists(path));
  Outputs another_host;
  EXPECT_EQ(another_host.unique_path(dir(), "clip", "mp4").value(), folder / "clip (1).mp4");
}

TEST_F(OutputPathsTest, AFolderThatCannotBeWrittenStillGetsAFreeName) {
#ifdef _WIN32
  GTEST_SKIP() << "a folder's permissions on Windows are an access list, which wine does not "
                  "enforce; std::filesystem only sets the read-only attribute, which does not stop "
                  "a file being made in a folder";
#endif
  fs::create_directory(folder / "locked");
  write_file(folder / "locked/clip.mp4", "x");
  fs::permissions(folder / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(outputs.unique_path(folder / "locked", "clip", "mp4").value(),
            folder / ("locked" + kSeparator + "clip (1).mp4"));
  fs::permissions(folder / "locked", fs::perms::owner_all);
}

TEST_F(OutputPathsTest, ClosingRemovesOnlyTheReservationsNoRunWrote) {
  write_file(folder / "theirs.mp4", "x");
  std::string unused = outputs.unique_path(dir(), "unused", "mp4").value();
  std::string converted = outputs.unique_path(dir(), "converted", "mp4").value();
  outputs.mark_written(converted);
  write_file(converted, "converted");
  std::string discarded = outputs.unique_path(dir(), "discarded", "mp4").value();
  outputs.discard(discarded);
  write_file(discarded, "written by someone after the discard");

  outputs.discard_unwritten();

  EXPECT_EQ(names_in(folder.path()),
            (std::set<std::string>{"theirs.mp4", "converted.mp4", "discarded.mp4"}));
  EXPECT_FALSE(fs::exists(unused));
}

TEST_F(OutputPathsTest, AnOutputIsHandedOutOnlyInTheFolderItWasHandedOutIn) {
  fs::create_directory(folder / "out");
  std::string path = outputs.unique_path(folder / "out", "clip", "mp4").value();
  EXPECT_TRUE(outputs.handed_out(path));
  EXPECT_TRUE(outputs.handed_out(dir() + "//out/./clip.mp4"));
  EXPECT_FALSE(outputs.handed_out(dir() + "/out/other.mp4"));
  fs::rename(folder / "out", folder / "moved");
#ifdef _WIN32
  fs::create_directory(folder / "out");  // no link (kNoLinksUnderWine): a new folder of that name
#else
  fs::create_directory_symlink("/tmp", folder / "out");
#endif
  EXPECT_FALSE(outputs.handed_out(path));
}

TEST_F(OutputPathsTest, ANameHandedOutIsTakenUntilDiscarded) {
  const std::string first = outputs.unique_path(dir(), "song", "mp3").value();
  EXPECT_EQ(first, folder / "song.mp3");
  EXPECT_EQ(outputs.unique_path(dir(), "song", "mp3").value(), folder / "song (1).mp3");
  outputs.discard(first);
  EXPECT_EQ(outputs.unique_path(dir(), "song", "mp3").value(), folder / "song.mp3");
}

// A name handed out stays taken in its folder even after its reserved file went; on Windows, whose
// file systems ignore letter case, in every case of its letters, so two runs never write one file.
// The registry of paths to discard keeps telling case apart (ComparesPathsComponentByComponent).
TEST_F(OutputPathsTest, ANameHandedOutIsTakenInEveryLetterCaseWhereTheSystemIgnoresIt) {
  struct Case {
    std::string first, second, second_name;
  } cases[] = {
#ifdef _WIN32
      {"clip", "CLIP", "CLIP (1).mp4"},
      {"Vidéo Été 名前", "VIDÉO ÉTÉ 名前", "VIDÉO ÉTÉ 名前 (1).mp4"},
#else
      {"clip", "CLIP", "CLIP.mp4"},
      {"Vidéo Été 名前", "VIDÉO ÉTÉ 名前", "VIDÉO ÉTÉ 名前.mp4"},
#endif
      {"Vidéo Été", "Video Ete", "Video Ete.mp4"},
      {"clip", "clip", "clip (1).mp4"},
  };
  for (const auto& [first, second, second_name] : cases) {
    TempDir out;
    const std::string dir = platform::path_text(out.path());
    Outputs fresh;
    std::filesystem::remove(platform::path_of(fresh.unique_path(dir, first, "mp4").value()));
    EXPECT_EQ(fresh.unique_path(dir, second, "mp4").value(), out / second_name) << second;
  }
}

TEST_F(OutputPathsTest, AFolderOrADanglingLinkTakesTheNameToo) {
  fs::create_directory(folder / "clip.mp4");
#ifdef _WIN32
  EXPECT_EQ(outputs.unique_path(dir(), "clip", "mp4").value(), folder / "clip (1).mp4");
  GTEST_SKIP() << "the dangling link: " << kNoLinksUnderWine;
#endif
  fs::create_symlink(folder / "nowhere", folder / "clip (1).mp4");
  EXPECT_EQ(outputs.unique_path(dir(), "clip", "mp4").value(), folder / "clip (2).mp4");
}

TEST_F(OutputPathsTest, JoinsByThePlatformsPathRules) {
  struct Case {
    std::string dir, base, ext, path;
  } cases[] = {
#ifdef _WIN32
      {"C:\\no\\such\\folder", "clip", "mp4", "C:\\no\\such\\folder\\clip.mp4"},
      {"C:\\no\\such\\folder\\", "clip", "mp4", "C:\\no\\such\\folder\\clip.mp4"},
      // A "/" separates as well, and the text stays as it was given.
      {"c:/no/such/folder/", "clip", "mp4", "c:/no/such/folder/clip.mp4"},
      // A drive's root, on a drive that is not there.
      {"Q:\\", "clip", "mp4", "Q:\\clip.mp4"},
      // Base and extension are used exactly as passed.
      {"C:\\n", "clip", ".mp4", "C:\\n\\clip..mp4"},
      {"C:\\n", " a'b c", "MP4", "C:\\n\\ a'b c.MP4"},
      {"C:\\n", "..", "mp4", "C:\\n\\...mp4"},
#else
      {"/no/such/folder", "clip", "mp4", "/no/such/folder/clip.mp4"},
      {"/no/such/folder/", "clip", "mp4", "/no/such/folder/clip.mp4"},
      // A backslash is part of a Linux file name, not a separator.
      {"/C:\\Out\\", "clip", "mp4", "/C:\\Out\\/clip.mp4"},
      // Base and extension are used exactly as passed.
      {"/n", "clip", ".mp4", "/n/clip..mp4"},
      {"/n", "clip", "", "/n/clip."},
      {"/n", " a\"b'\nc ", "MP4", "/n/ a\"b'\nc .MP4"},
      {"/n", "..", "mp4", "/n/...mp4"},
#endif
  };
  for (const auto& [dir, base, ext, path] : cases) {
    // Each case in a registry of its own: a name handed out before would count as taken.
    Outputs fresh;
    auto handed_out = fresh.unique_path(dir, base, ext);
    ASSERT_TRUE(handed_out) << handed_out.error();
    EXPECT_EQ(handed_out.value(), path);
  }
}

TEST_F(OutputPathsTest, RefusesAFolderThatIsNotAFullPathAndNamesThatLeaveTheFolder) {
#ifdef _WIN32
  constexpr const char* kEnd = "the output file name cannot end in \".\" or a space";
  constexpr const char* kDevice =
      "the output file name cannot be a device's name such as \"CON\" or \"NUL\"";
#endif
  constexpr const char* kRelative = "the output folder must be a full path";
#ifdef _WIN32
  constexpr const char* kBadName =
      "the output file name cannot contain \"\\\", \"/\", \":\", \"*\", \"?\", \"<\", \">\", "
      "\"|\", a double quote or a control character";
#else
  constexpr const char* kBadName = "the output file name cannot contain \"/\" or a NUL character";
#endif
  constexpr const char* kDots = "the output file name cannot be \".\" or \"..\"";
  struct Case {
    std::string dir, base, ext, error;
  } cases[] = {
#ifdef _WIN32
      {"", "clip", "mp4", kRelative},
      {"/Out/", "clip", "mp4", kRelative},
      {"\\Out", "clip", "mp4", kRelative},
      {"C:Out", "clip", "mp4", kRelative},
      {"out", "clip", "mp4", kRelative},
      {dir(), "later\\..\\keep", "txt", kBadName},
      {dir(), "later/../keep", "txt", kBadName},
      {dir(), "clip", "mp4\\..\\..\\x", kBadName},
      {dir(), "C:\\Windows\\x", "", kBadName},
      {dir(), "clip", "mp4:stream", kBadName},
      {dir(), "a*b", "mp4", kBadName},
      {dir(), "a?b", "mp4", kBadName},
      {dir(), "say \"hi\"", "mp4", kBadName},
      {dir(), "a<b", "mp4", kBadName},
      {dir(), "a>b", "mp4", kBadName},
      {dir(), "a|b", "mp4", kBadName},
      {dir(), "tab\there", "mp4", kBadName},
      {dir(), "clip", "mp4\x1f", kBadName},
      {dir(), std::string("a\0b", 3), "mp4", kBadName},
      {dir() + std::string("\0x", 2), "clip", "mp4", kBadName},
      {dir(), ".", "", kDots},
      {dir(), "", "", kDots},
      // Windows drops a "." or a space that ends a name, so that name would be another file's.
      {dir(), "clip", "", kEnd},
      {dir(), "clip", "mp4.", kEnd},
      {dir(), "clip", "mp4 ", kEnd},
      // Windows sends what is written to these names to a device, in any folder.
      {dir(), "CON", "mp4", kDevice},
      {dir(), "nul", "mkv", kDevice},
      {dir(), "Com1 ", "mp3", kDevice},
      {dir(), "lpt9", "tar.gz", kDevice},
      {dir(), "aux", "", kDevice},
#else
      {"", "clip", "mp4", kRelative},
      {"C:\\Out\\", "clip", "mp4", kRelative},
      {"out", "clip", "mp4", kRelative},
      {dir(), "later/../keep", "txt", kBadName},
      {dir(), "clip", "mp4/../../x", kBadName},
      {dir(), "/etc/passwd", "", kBadName},
      {dir(), std::string("a\0b", 3), "mp4", kBadName},
      {std::string("/tmp\0x", 6), "clip", "mp4", kBadName},
      {dir(), ".", "", kDots},
      {dir(), "", "", kDots},
#endif
  };
  for (const auto& [dir, base, ext, error] : cases) {
    auto handed_out = outputs.unique_path(dir, base, ext);
    ASSERT_FALSE(handed_out) << handed_out.value();
    EXPECT_EQ(handed_out.error(), error) << base;
  }
}

TEST_F(OutputPathsTest, ADirThatIsAFileGivesThePathBelowIt) {
  write_file(folder / "file", "x");
  EXPECT_EQ(outputs.unique_path(folder / "file", "clip", "mp4").value(),
            folder / ("file" + kSeparator + "clip.mp4"));
}

TEST_F(OutputPathsTest, DiscardDeletesOnlyPathsHandedOutAndEachOnce) {
  write_file(folder / "mine.mp4", "x");
  write_file(folder / "other.mp4", "x");
  std::string mine = outputs.unique_path(dir(), "mine", "mp4").value();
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
  std::string path = outputs.unique_path(dir(), "clip", "mp4").value();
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
#ifdef _WIN32
      // Either separator and either case of the drive letter; any other letter's case counts.
      {dir() + "\\\\Out\\.\\clip.mp4", true},
      {dir() + "/./Out//clip.mp4/", true},
      {dir() + "/Out\\clip.mp4", true},
      {with_other_drive_case(dir()) + "\\Out\\clip.mp4", true},
      {dir() + "\\out\\clip.mp4", false},
      {dir() + "\\Out\\Clip.mp4", false},
      {dir() + "\\Out\\..\\Out\\clip.mp4", false},
#else
      {dir() + "//Out/./clip.mp4", true}, {dir() + "/./Out//clip.mp4/", true},
      {dir() + "/out/clip.mp4", false},   {dir() + "/Out/Clip.mp4", false},
      {dir() + "/Out\\clip.mp4", false},  {dir() + "/Out/../Out/clip.mp4", false},
#endif
  };
  for (const auto& [asked_as, deleted] : cases) {
    std::string path = outputs.unique_path(folder / "Out", "clip", "mp4").value();
    write_file(path, "x");
    outputs.discard(asked_as);
    EXPECT_EQ(fs::exists(path), !deleted) << asked_as;
    outputs.discard(path);
  }
}

TEST_F(OutputPathsTest, NeverRemovesAFolder) {
  std::string path = outputs.unique_path(dir(), "clip", "mp4").value();
  fs::remove(path);
  fs::create_directory(path);
  outputs.discard(path);
  EXPECT_TRUE(fs::is_directory(path));
}

TEST_F(OutputPathsTest, ANameThatIsNotUtf8ComesBackAsTextAndIsStillDiscarded) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows keeps names as UTF-16, so no name on disk is bytes that are not UTF-8";
#endif
  std::string path = outputs.unique_path(dir(), "clip\xff", "mp4").value();
  EXPECT_EQ(path, folder / "clip\uFFFD.mp4");
  write_file(folder / "clip\xff.mp4", "x");
  outputs.discard(folder / "clip\xff.mp4");
  EXPECT_FALSE(fs::exists(folder / "clip\xff.mp4"));
}

// Each trick swaps something on disk between the hand-out and the discard. Only the file handed
// out, in the very folder it was handed out in, may ever be deleted.
TEST_F(OutputPathsTest, DiscardIsNotFooledByWhatChangedOnDiskSinceTheHandOut) {
  struct Case {
    std::string name;
    std::function<std::string(const fs::path& root)> reserve;  // answers the path to discard
    std::function<void(const fs::path& root)> trick;
    std::string survivor;  // a file that must still be there, relative to root
  } cases[] = {
#ifndef _WIN32  // kNoLinksUnderWine
      {"the folder swapped for a link to another folder",
       [this](const fs::path& root) {
         fs::create_directories(root / "out");
         return outputs.unique_path((root / "out").string(), "clip", "mp4").value();
       },
       [](const fs::path& root) {
         fs::create_directories(root / "other");
         write_file(root / "other/clip.mp4", "someone else's");
         fs::rename(root / "out", root / "out-moved");
         fs::create_directory_symlink(root / "other", root / "out");
       },
       "other/clip.mp4"},
#endif
      {"the folder replaced by a new folder of that name",
       [this](const fs::path& root) {
         fs::create_directories(root / "out");
         return outputs.unique_path((root / "out").string(), "clip", "mp4").value();
       },
       [](const fs::path& root) {
         fs::rename(root / "out", root / "out-moved");
         fs::create_directories(root / "out");
         write_file(root / "out/clip.mp4", "written after the swap");
       },
       "out/clip.mp4"},
#ifndef _WIN32
      // Windows resolves ".." in the text before it looks at the disk: there "later\\.." is the
      // folder itself, there or not.
      {"a folder above that did not exist yet at the hand-out",
       [this](const fs::path& root) {
         return outputs.unique_path((root / "later/..").string(), "keep", "txt").value();
       },
       [](const fs::path& root) {
         fs::create_directories(root / "later");
         write_file(root / "keep.txt", "kept");
       },
       "keep.txt"},
      {"the file replaced by a link to a file elsewhere",
       [this](const fs::path& root) {
         fs::create_directories(root / "out");
         return outputs.unique_path((root / "out").string(), "clip", "mp4").value();
       },
       [](const fs::path& root) {
         write_file(root / "elsewhere.mp4", "kept");
         fs::remove(root / "out/clip.mp4");
         fs::create_symlink(root / "elsewhere.mp4", root / "out/clip.mp4");
       },
       "elsewhere.mp4"},
#endif
  };
  for (const auto& test : cases) {
    TempDir root;
    std::string path = test.reserve(root.path());
    test.trick(root.path());
    outputs.discard(path);
    EXPECT_TRUE(fs::exists(root.path() / test.survivor)) << test.name;
  }
}

TEST_F(OutputPathsTest, AnOutputTakesTheSourcesDateOnlyWhileHandedOut) {
  write_file(folder / "source.mov", "s");
  const auto then = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
  fs::last_write_time(folder / "source.mov", then);
  const std::string output = outputs.unique_path(dir(), "clip", "mp4").value();
  write_file(output, "o");

  ASSERT_TRUE(outputs.keep_date(folder / "source.mov", output));
  // The source's date as its file system keeps it. Linux keeps the nanoseconds it was given; under
  // wine a date comes back a little off the one set, so there the source's own date counts.
  EXPECT_EQ(fs::last_write_time(output), fs::last_write_time(folder / "source.mov"));
#ifdef _WIN32
  EXPECT_LT(std::chrono::abs(fs::last_write_time(output) - then), std::chrono::seconds(1));
#else
  EXPECT_EQ(fs::last_write_time(output), then);
#endif

  // Neither a file that was never handed out nor one discarded since can be changed.
  write_file(folder / "other.mp4", "x");
  const auto before = fs::last_write_time(folder / "other.mp4");
  const auto refused = outputs.keep_date(folder / "source.mov", folder / "other.mp4");
  EXPECT_EQ(refused.error(), "keep_file_date: the output was not handed out by unique_path");
  EXPECT_EQ(fs::last_write_time(folder / "other.mp4"), before);
  outputs.discard(output);
  EXPECT_FALSE(outputs.keep_date(folder / "source.mov", output));

  // A source that is gone fails with the system's text.
  const std::string next = outputs.unique_path(dir(), "next", "mp4").value();
  write_file(next, "o");
#ifdef _WIN32
  const std::string gone = platform::windows_error(ERROR_FILE_NOT_FOUND).text;
#else
  const std::string gone = "No such file or directory";
#endif
  EXPECT_EQ(outputs.keep_date(folder / "gone.mov", next).error(), gone);
}

TEST_F(OutputPathsTest, SamplesLiveInAPrivateFolderThatGoesWithTheHost) {
  fs::path folder_made;
  {
    Samples samples(outputs);
    const std::string first = samples.path("mp4").value();
    const std::string second = samples.path("mp4").value();
    folder_made = platform::path_of(first).parent_path();
    EXPECT_NE(first, second);
    EXPECT_EQ(platform::path_of(second).parent_path(), folder_made);
#ifndef _WIN32
    // On Windows the folder is private by its place, the user's own temporary folder; its mode
    // bits say nothing there.
    EXPECT_EQ(fs::status(folder_made).permissions() & fs::perms::all, fs::perms::owner_all);
#endif

    // A sample is handed out like an output: the engine may write it, and it can be discarded.
    write_file(first, "sample");
    write_file(second, "sample");
    outputs.discard(first);
    EXPECT_FALSE(fs::exists(first));
  }
  EXPECT_FALSE(fs::exists(folder_made));
}

}  // namespace
}  // namespace reelwise::ffmpeg
