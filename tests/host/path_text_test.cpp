// Names with accents and CJK characters on their way between the host's UTF-8 texts and the file
// system: made, listed, archived, unpacked, swapped into place and locked under those names. On
// Windows each of these would break if a path crossed as narrow text, which mingw reads in the
// ANSI code page. The names on disk are checked against paths made from u8"" literals, which the
// standard library converts itself, so a wrong conversion that undoes itself on the way back
// cannot pass.
#include "platform/path_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "ffmpeg/archive_extract.h"
#include "install/staging_folder.h"
#include "platform/files.h"
#include "platform/path_rules.h"
#include "test_support.h"
#include "update/archive_unpack.h"

namespace reelwise {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

std::string text_of(std::u8string_view name) { return std::string(name.begin(), name.end()); }

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> names_in(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    names.insert(platform::path_text(entry.path().filename()));
  }
  return names;
}

constexpr std::u8string_view kNames[] = {u8"café.mp4", u8"日本.mkv", u8"Ünïcödé 名前 ☃.mov",
                                         u8"plain.txt"};
constexpr std::u8string_view kFolder = u8"Vidéos 日本";

TEST(PathText, NamesMadeFromTextAreTheNamesOnDiskAndListBackAsTheSameText) {
  TempDir root;
  const std::string folder = root / text_of(kFolder);
  fs::create_directory(platform::path_of(folder));
  std::set<std::string> made;
  for (std::u8string_view name : kNames) {
    const std::string path = platform::join_path(folder, text_of(name));
    testing::write_file(platform::path_of(path), text_of(name));
    made.insert(text_of(name));
    EXPECT_TRUE(platform::has_file_info(path)) << path;
    EXPECT_EQ(read_file(root.path() / fs::path(kFolder) / fs::path(name)), text_of(name)) << path;
  }
  EXPECT_EQ(names_in(root.path() / fs::path(kFolder)), made);
  EXPECT_EQ(platform::path_text(root.path() / fs::path(kFolder)), folder);
}

// The engine installer and the updater read an archive kept in the user's data folder, whose
// path holds the user's name, and write what they take out of it under names the archive gives.
TEST(PathText, AnArchiveInAFolderNamedWithAccentsIsReadAndUnpackedUnderItsNames) {
#ifndef _WIN32
  // libarchive gives Linux names in the process's locale, which the window sets to the user's
  // when it starts (GTK does); a test program keeps the C locale unless it sets one.
  std::setlocale(LC_CTYPE, "C.UTF-8");
#endif
  TempDir work;
  fs::create_directories(work.path() / "tree" / fs::path(u8"café"));
  testing::write_file(work.path() / "tree" / fs::path(u8"café") / fs::path(u8"名前.txt"), "named");
  // The shell sees only names of plain ASCII; tar reads the others from the disk. In the pax
  // format the archive holds each name as UTF-8.
  testing::run_shell("cd '" + testing::shell_path(work.path() / "tree") +
                     "' && LC_ALL=C.UTF-8 tar --format=pax -cJf ../archive.tar.xz *");
  const fs::path folder = work.path() / fs::path(kFolder);
  fs::create_directory(folder);
  const fs::path archive = folder / fs::path(u8"archive é.tar.xz");
  fs::rename(work.path() / "archive.tar.xz", archive);

  const fs::path engine = folder / fs::path(u8"ffmpeg 日本");
  fs::create_directory(engine);
  auto extracted = ffmpeg::extract_engine_files(
      archive, install::ArchiveFormat::kTarXz,
      {{text_of(u8"取り出し.txt"), text_of(u8"café/名前.txt")}}, engine, 1024);
  ASSERT_TRUE(extracted) << extracted.error();
  EXPECT_EQ(extracted.value(), 1u);
  EXPECT_EQ(read_file(engine / fs::path(u8"取り出し.txt")), "named");

  const fs::path app = folder / fs::path(u8"app é");
  fs::create_directory(app);
  auto unpacked = update::unpack_app_archive(archive, app);
  ASSERT_TRUE(unpacked) << unpacked.error();
  EXPECT_EQ(read_file(app / fs::path(u8"café") / fs::path(u8"名前.txt")), "named");
}

TEST(PathText, AFolderNamedWithAccentsIsSwappedIntoPlaceAndLocked) {
  TempDir root;
  const fs::path target = root.path() / fs::path(u8"Données 日本");
  const fs::path staged = root.path() / fs::path(u8"Données 日本.download");
  fs::create_directory(target);
  testing::write_file(target / fs::path(u8"版本"), "old");
  fs::create_directory(staged);
  testing::write_file(staged / fs::path(u8"版本"), "new");

  ASSERT_TRUE(install::swap_into_place(staged, target));
  EXPECT_EQ(read_file(target / fs::path(u8"版本")), "new");
  EXPECT_FALSE(fs::exists(staged));

  auto lock = platform::FolderLock::try_take(target);
  ASSERT_TRUE(lock);
  EXPECT_FALSE(platform::FolderLock::try_take(target));
}

}  // namespace
}  // namespace reelwise
