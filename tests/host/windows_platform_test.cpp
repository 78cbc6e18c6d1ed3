// What only the Windows side of the platform seams does: command lines quoted for the child's C
// runtime, path rules with both separators and drive letters, folder identity from the volume
// and file index, and the folder swap that renames with a rollback.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/command_line.h"
#include "platform/files.h"
#include "platform/path_rules.h"
#include "platform/path_text.h"
#include "platform/process.h"
#include "platform/wide_text.h"
#include "test_support.h"

namespace reelwise::platform {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

struct QuotingCase {
  std::vector<std::string> args;
  // Starts with the blank that separates it from the program, so an empty argument list leaves an
  // empty string.
  std::wstring line;  // after the quoted program
};

const QuotingCase kQuotingCases[] = {
    {{}, L""},
    {{"plain", "-i", "C:\\in\\clip.mp4"}, L" plain -i C:\\in\\clip.mp4"},
    {{""}, L" \"\""},
    {{"two words"}, L" \"two words\""},
    {{"tab\there"}, L" \"tab\there\""},
    {{"say \"hi\""}, L" \"say \\\"hi\\\"\""},
    {{"C:\\folder with blank\\"}, L" \"C:\\folder with blank\\\\\""},
    {{"a\\\\\"b"}, L" \"a\\\\\\\\\\\"b\""},
    {{"back\\slash"}, L" back\\slash"},
    {{"ends\\"}, L" ends\\"},
    {{"café ☃ 名前"}, L" \"café ☃ 名前\""},
};

// Splits a line by the system's own parser, as an independent check on the quoting. Index 0 is the
// program and is skipped; the array comes back as one block, so a single LocalFree releases the
// strings too, after they are copied.
std::vector<std::string> split_by_the_system(const std::wstring& line) {
  int count = 0;
  wchar_t** parts = CommandLineToArgvW(line.c_str(), &count);
  std::vector<std::string> args;
  for (int i = 1; i < count; ++i) args.push_back(to_utf8(parts[i]));
  LocalFree(parts);
  return args;
}

TEST(CommandLine, QuotesEachArgumentSoTheChildReadsItBack) {
  const fs::path program = L"C:\\Program Files\\Reelwise\\ffmpeg.exe";
  // Each case is checked twice: against the exact text, and by splitting the line again, which
  // would show a wrong expectation in the table itself.
  for (const auto& [args, expected] : kQuotingCases) {
    auto line = windows_command_line(program, args);
    ASSERT_TRUE(line);
    EXPECT_EQ(line.value(), L"\"C:\\Program Files\\Reelwise\\ffmpeg.exe\"" + expected)
        << to_utf8(expected);
    EXPECT_EQ(split_by_the_system(line.value()), args) << to_utf8(expected);
  }
}

TEST(CommandLine, RefusesTextThatIsNotUtf8) {
  EXPECT_FALSE(windows_command_line(L"C:\\x.exe", {"\xff"}));
  // A NUL is valid UTF-8, but a command line ends at its first NUL, so the argument would reach
  // the child cut to "a". The explicit length 3 keeps the NUL in the string.
  EXPECT_FALSE(windows_command_line(L"C:\\x.exe", {std::string("a\0b", 3)}));
}

TEST(CommandLine, ARealChildGetsEveryArgumentUnchanged) {
  std::vector<std::string> sent{"argv"};
  for (const auto& quoting : kQuotingCases) {
    for (const auto& arg : quoting.args) {
      // The stand-in writes one argument a line; an empty one is a line of its own too.
      if (arg.find_first_of("\n") == std::string::npos) sent.push_back(arg);
    }
  }
  auto spawned = spawn(REELWISE_ENGINE_STAND_IN, sent);
  ASSERT_TRUE(spawned) << spawned.error();
  // Read to the end before waiting: a child blocked on a full pipe would never exit.
  std::string out = testing::read_all(spawned.value().out);
  EXPECT_EQ(spawned.value().process.wait(), 0);
  std::string expected;
  for (std::size_t i = 1; i < sent.size(); ++i) expected += sent[i] + "\n";
  EXPECT_EQ(out, expected);
}

// The pids the stand-in wrote, one a line, once it has written `count` of them.
std::vector<int> read_pids(ReadPipe& out, std::size_t count) {
  std::string text;
  char c;
  // Reads one byte at a time so that nothing after the last wanted line is taken from the pipe;
  // the pause test counts every byte that follows. End of output or a read error also stops the
  // loop, so callers must check how many ids they got.
  while (static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) < count &&
         out.read(&c, 1) == 1) {
    text += c;
  }
  std::vector<int> pids;
  std::istringstream lines(text);
  for (int pid; lines >> pid;) pids.push_back(pid);
  return pids;
}

TEST(ProcessTree, KillEndsTheProcessAndWhatItStarted) {
  auto spawned = spawn(REELWISE_ENGINE_STAND_IN, {"pid", "child", "sleep=30000"});
  ASSERT_TRUE(spawned) << spawned.error();
  const std::vector<int> pids = read_pids(spawned.value().out, 2);
  ASSERT_EQ(pids.size(), 2u);
  EXPECT_TRUE(testing::process_running(pids[1]));
  spawned.value().process.kill();
  // The killed process reports exit code 1, which tells it from a run that ended by itself with 0.
  EXPECT_EQ(spawned.value().process.wait(), 1);
  for (int pid : pids) EXPECT_TRUE(testing::wait_until_ended(pid)) << pid;
}

TEST(ProcessTree, APausedProcessWritesNothingUntilItGoesOn) {
  // After the ids, a line every 50 ms for two seconds.
  std::vector<std::string> steps{"pid", "child"};
  for (int n = 0; n < 40; ++n) steps.insert(steps.end(), {"sleep=50", "out=tick\\n"});
  auto spawned = spawn(REELWISE_ENGINE_STAND_IN, steps);
  ASSERT_TRUE(spawned) << spawned.error();
  ASSERT_EQ(read_pids(spawned.value().out, 2).size(), 2u);
  std::mutex lock;
  std::string ticks;
  // Drains the pipe while the main thread pauses and resumes the child, and ends when read returns
  // zero or less. From here to the join only EXPECT is used: an ASSERT that returned early would
  // destroy a running std::thread, which terminates the program.
  std::thread reader([&] {
    char buffer[256];
    for (std::ptrdiff_t got; (got = spawned.value().out.read(buffer, sizeof buffer)) > 0;) {
      std::lock_guard guard(lock);
      ticks.append(buffer, static_cast<std::size_t>(got));
    }
  });
  // Takes the lock because the reader may be appending at the same moment.
  auto received = [&] {
    std::lock_guard guard(lock);
    return ticks.size();
  };
  spawned.value().process.set_paused(true);
  // A line under way when the pause came may still arrive; after that, nothing.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // A running child would add about 12 lines in the next 600 ms. The 900 ms spent here are less
  // than the two seconds of output, so silence cannot simply mean that it has finished.
  const std::size_t before = received();
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  EXPECT_EQ(received(), before);
  spawned.value().process.set_paused(false);
  EXPECT_EQ(spawned.value().process.wait(), 0);
  reader.join();
  // The reader has been joined, so no lock is needed. Forty lines of "tick" and a newline make 200
  // bytes: the pause delayed output but lost none.
  EXPECT_EQ(ticks.size(), 40u * 5u);
}

TEST(PathRules, BothSeparatorsAndDriveLettersInEitherCase) {
  // The key turns backslashes into slashes, drops "." and doubled separators, and lowers the drive
  // letter alone: Clip.mp4 and clip.mp4 keep different keys. The two leading slashes of a share
  // stay, and ".." is not resolved.
  struct Case {
    const char* path;
    const char* key;
  } cases[] = {
      {"C:\\Videos\\clip.mp4", "c:/Videos/clip.mp4"},
      {"c:/Videos//clip.mp4", "c:/Videos/clip.mp4"},
      {"C:\\Videos\\.\\clip.mp4", "c:/Videos/clip.mp4"},
      {"C:\\Videos\\Clip.mp4", "c:/Videos/Clip.mp4"},
      {"\\\\server\\share\\clip.mp4", "//server/share/clip.mp4"},
      {"//server/share/clip.mp4", "//server/share/clip.mp4"},
      {"C:\\Videos\\..\\clip.mp4", "c:/Videos/../clip.mp4"},
      {"relative\\clip.mp4", "relative/clip.mp4"},
  };
  for (const auto& [path, key] : cases) EXPECT_EQ(path_key(path), key) << path;
  // A separator is added only where the folder does not end in one, and those already there are
  // left as written.
  EXPECT_EQ(join_path("C:\\Videos", "clip.mp4"), "C:\\Videos\\clip.mp4");
  EXPECT_EQ(join_path("C:/Videos/", "clip.mp4"), "C:/Videos/clip.mp4");
}

// Folded keys put together the spellings the file system may take for one file; the system then
// says whether they are (GrantedPaths, Outputs).
TEST(PathRules, FoldedKeysShareEveryLetterCaseAndNothingMore) {
  // Folding goes letter by letter, so É meets é, but ß does not become SS and é does not become e.
  // As in the plain key, ".." is left standing.
  struct Case {
    const char* a;
    const char* b;
    bool shared;
  } cases[] = {
      {"C:\\Vidéos\\Clip É 名前.mp4", "c:/VIDÉOS/clip é 名前.MP4", true},
      {"C:\\Videos\\straße.mp4", "C:\\Videos\\STRASSE.mp4", false},
      {"C:\\Videos\\clip.mp4", "C:\\Vidéos\\clip.mp4", false},
      {"C:\\Videos\\clip.mp4", "D:\\Videos\\clip.mp4", false},
      {"C:\\a\\..\\clip.mp4", "C:\\clip.mp4", false},
  };
  for (const auto& [a, b, shared] : cases) {
    EXPECT_EQ(folded_path_key(a) == folded_path_key(b), shared) << a << " " << b;
  }
  // Text that is not UTF-8 cannot be folded and falls back to the plain key.
  EXPECT_EQ(folded_path_key("C:\\bad\xff"), path_key("C:\\bad\xff"));
}

TEST(PathRules, FullPathsAndPlainNames) {
  for (const char* full : {"C:\\", "c:/x", "\\\\server\\share", "//server/share"}) {
    EXPECT_TRUE(is_full_path(full)) << full;
  }
  // "C:x" depends on the current folder of drive C and "/x" on the current drive, so neither names
  // one fixed place. Three backslashes leave the server name empty.
  for (const char* partial : {"", "/x", "\\x", "C:", "C:x", "x\\y", "\\\\\\x"}) {
    EXPECT_FALSE(is_full_path(partial)) << partial;
  }
  EXPECT_TRUE(is_plain_name("ffmpeg.exe"));
  // Besides separators, a colon is refused because it can name a drive or a stream within a file,
  // and a final dot or blank because Windows drops it, so the file made would have another name.
  for (const char* name :
       {"", ".", "..", "bin\\ffmpeg.exe", "bin/ffmpeg.exe", "C:ffmpeg.exe", "ffmpeg.exe:stream",
        "ffmpeg.exe.", "ffmpeg.exe ", "a*b", "a?b", "a\"b", "a<b", "a>b", "a|b", "a\tb", "a\x1f"}) {
    EXPECT_FALSE(is_plain_name(name)) << name;
  }
}

TEST(PathRules, DeviceNamesInAnyCaseAndBeforeAnyExtension) {
  // What counts is the part before the first dot, with blanks at its end ignored: "COM1 .txt" is
  // COM1 and "Nul.tar.gz" is NUL. These are refused as plain names too.
  for (const char* device : {"CON", "con.mp4", "Nul.tar.gz", "PRN.txt", "aux", "COM1 .txt",
                             "com9.mkv", "LPT1", "lpt9.mp3"}) {
    EXPECT_TRUE(is_device_name(device)) << device;
    EXPECT_FALSE(is_plain_name(device)) << device;
  }
  // The match must be whole: COM takes exactly one digit, so COM10 is an ordinary name, and a
  // blank in front makes " CON" one as well.
  for (const char* name : {"CONSOLE.mp4", "COM10.mp4", "COM.mp4", "LPT.mp4", "NULL.mp4",
                           "con-cert.mp4", "my CON.mp4", "x.CON", " CON.mp4"}) {
    EXPECT_FALSE(is_device_name(name)) << name;
    EXPECT_TRUE(is_plain_name(name)) << name;
  }
}

TEST(FolderIdentity, SameFolderByAnyNameAnotherWhenMadeAgain) {
  TempDir root;
  const fs::path folder = root.path() / "out";
  fs::create_directory(folder);
  const std::string text = path_text(folder);
  std::string other_spelling = text;
  for (char& c : other_spelling) c = c == '\\' ? '/' : c;
  // Flipping bit 0x20 changes the case of an ASCII letter, C (0x43) to c (0x63). This relies on
  // the temporary path starting with a drive letter.
  other_spelling[0] = static_cast<char>(other_spelling[0] ^ 0x20);  // the drive letter's case
  auto first = folder_id(text);
  ASSERT_TRUE(first);
  EXPECT_EQ(folder_id(other_spelling), first);
  EXPECT_EQ(folder_id(text + "\\."), first);
  EXPECT_NE(folder_id(path_text(root.path())), first);

  testing::write_file(folder / "file", "x");
  // A path to a file has no folder identity, and neither has a folder that is gone.
  EXPECT_FALSE(folder_id(path_text(folder / "file")));
  fs::remove_all(folder);
  EXPECT_FALSE(folder_id(text));
  fs::create_directory(root.path() / "elsewhere");  // takes the next file index first
  fs::create_directory(folder);
  // The path is the same as before but the folder is a new one, so a remembered identity no longer
  // matches.
  EXPECT_NE(folder_id(text), first);
}

TEST(FolderIdentity, CreatesAndRemovesOnlyInTheExpectedFolder) {
  TempDir root;
  const std::string dir = path_text(root.path());
  // Every call below passes this identity along with a path, and the work is done only if the path
  // still leads to that folder.
  const FolderId id = folder_id(dir).value();
  EXPECT_EQ(create_file_in(dir, id, "clip.mp4"), Creation::kCreated);
  // A name already in use is reported as taken, apart from other failures, and the file is not
  // replaced.
  EXPECT_EQ(create_file_in(dir, id, "clip.mp4"), Creation::kTaken);
  EXPECT_EQ(create_file_in(dir, id, "..\\clip.mp4"), Creation::kNotCreated);
  // Windows would drop the "." and make "clip" elsewhere than through the folder's own path.
  EXPECT_EQ(create_file_in(dir, id, "clip."), Creation::kNotCreated);
  EXPECT_FALSE(fs::exists(root.path() / "clip"));
  fs::create_directory(root.path() / "folder");
  // Only files are removed; a folder of that name stays.
  EXPECT_FALSE(remove_file_in(dir, id, "folder"));
  EXPECT_TRUE(fs::is_directory(root.path() / "folder"));

  TempDir other;
  // The path is good and the name is free, but the folder is not the one the identity stands for,
  // so the call is refused.
  EXPECT_EQ(create_file_in(path_text(other.path()), id, "clip.mp4"), Creation::kNotCreated);
  EXPECT_FALSE(remove_file_in(path_text(other.path()), id, "clip.mp4"));
  EXPECT_TRUE(remove_file_in(dir, id, "clip.mp4"));
  EXPECT_FALSE(fs::exists(root.path() / "clip.mp4"));
}

// Gives an empty string when the file cannot be opened, so a missing version file shows up as a
// failed comparison with "new" or "old".
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each test starts with a new folder at from, marked by its version file, and nothing at to. The
// members depend on their order: root must exist before the two paths are built from it.
class SwapTest : public ::testing::Test {
 protected:
  SwapTest() {
    fs::create_directory(from);
    testing::write_file(from / "version", "new");
  }
  TempDir root;
  fs::path from = root.path() / "ffmpeg.download";
  fs::path to = root.path() / "ffmpeg";
};

TEST_F(SwapTest, RenamesWhenNothingIsInPlace) {
  ASSERT_TRUE(move_into_place(from, to));
  EXPECT_EQ(read_file(to / "version"), "new");
  EXPECT_FALSE(fs::exists(from));
}

TEST_F(SwapTest, ExchangesWithTheFolderInPlace) {
  fs::create_directory(to);
  testing::write_file(to / "version", "old");
  ASSERT_TRUE(move_into_place(from, to));
  EXPECT_EQ(read_file(to / "version"), "new");
  // The replaced folder is not deleted but ends up under the name the new one had.
  EXPECT_EQ(read_file(from / "version"), "old");
  // Exactly two entries, from and to, show that no folder set aside during the swap is left over.
  EXPECT_EQ(std::distance(fs::directory_iterator(root.path()), fs::directory_iterator()), 2);
}

// The old folder is renamed aside before the new one moves in; when the new one cannot move (here
// it is gone), the old one is back in place and nothing is left aside.
TEST_F(SwapTest, PutsTheOldFolderBackWhenTheNewOneCannotMove) {
  fs::create_directory(to);
  testing::write_file(to / "version", "old");
  fs::remove_all(from);
  auto moved = move_into_place(from, to);
  ASSERT_FALSE(moved);
  EXPECT_FALSE(moved.error().empty());
  EXPECT_EQ(read_file(to / "version"), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(root.path()), fs::directory_iterator()), 1);
}

// Here nothing stands at to either, so there is no old folder to bring back, and the error carries
// the system's message.
TEST_F(SwapTest, FailsWithTheSystemsTextWhenTheNewFolderIsMissing) {
  fs::remove_all(from);
  auto moved = move_into_place(from, to);
  ASSERT_FALSE(moved);
  EXPECT_EQ(moved.error(), "File not found.");
}

}  // namespace
}  // namespace reelwise::platform
