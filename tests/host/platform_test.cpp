/*
 * Runs the platform layer against the real Linux system: the data folder's place, the search for a
 * render node and for programs on PATH, the start and end of child processes, and file identity.
 * The tests work on temp folders and on state shared by the whole test process, namely environment
 * variables, the current folder and signal handling. Signals and the current folder are put back
 * afterwards; HOME, XDG_DATA_HOME and PATH keep the last value set, so a test that depends on one
 * sets it first.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "lib/config.h"
#include "platform/dirs.h"
#include "platform/files.h"
#include "platform/graphics_device.h"
#include "platform/process.h"
#include "test_support.h"

namespace reelwise::platform {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// An empty or relative XDG_DATA_HOME counts as unset: "relative/x" gives
// /home/someone/.local/share plus the app id, just as nullptr does.
TEST(DataFolder, FollowsXdgDataHomeElseTheHomeFolder) {
  setenv("HOME", "/home/someone", 1);
  struct Case {
    const char* xdg;  // nullptr: unset
    fs::path expected;
  } cases[] = {
      {"/data/x", fs::path("/data/x") / config::kAppId},
      {nullptr, fs::path("/home/someone/.local/share") / config::kAppId},
      {"", fs::path("/home/someone/.local/share") / config::kAppId},
      {"relative/x", fs::path("/home/someone/.local/share") / config::kAppId},
  };
  for (const auto& [xdg, expected] : cases) {
    xdg ? setenv("XDG_DATA_HOME", xdg, 1) : unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(app_data_dir().value(), expected);
  }
}

TEST(GraphicsDevice, OnlyARenderNodeCountsAsOne) {
  TempDir devices;
  const struct Case {
    std::vector<const char*> entries;
    bool expected;
  } cases[] = {
      {{}, false},
      {{"card0", "by-path"}, false},
      {{"card0", "renderD128"}, true},
      {{"renderD129"}, true},
  };
  for (const auto& [entries, expected] : cases) {
    // Without a fresh folder, renderD128 from the third case would still be there and make the
    // renderD129 case pass by itself.
    fs::remove_all(devices.path());
    fs::create_directories(devices.path());
    for (const char* entry : entries) testing::write_file(devices.path() / entry, "");
    EXPECT_EQ(has_render_node(devices.path()), expected) << entries.size() << " entries";
  }
  EXPECT_FALSE(has_render_node(devices.path() / "missing"));
}

// Links to the engine lie both in the current folder and in its bin, so a search that followed a
// relative PATH entry would find one. The destructor's body runs before the members go, so the
// process has left the folder by the time root is destroyed.
class ProgramSearchTest : public ::testing::Test {
 protected:
  ProgramSearchTest() {
    fs::create_directories(root.path() / "bin");
    fs::create_symlink(REELWISE_ENGINE_STAND_IN, root.path() / "ffmpeg");
    fs::create_symlink(REELWISE_ENGINE_STAND_IN, root.path() / "bin" / "ffmpeg");
    original_dir = fs::current_path();
    fs::current_path(root.path());
  }
  ~ProgramSearchTest() override { fs::current_path(original_dir); }

  TempDir root;
  fs::path original_dir;
};

TEST_F(ProgramSearchTest, NeverLooksInTheCurrentFolder) {
  // An empty entry, as in "" or ":", traditionally means the current folder on Unix; here it must
  // find nothing, like the relative ones.
  for (const char* path : {"", ".", ":", "bin", "./bin:."}) {
    setenv("PATH", path, 1);
    auto found = search_program("ffmpeg");
    ASSERT_FALSE(found) << path;
    EXPECT_EQ(found.error(), "No such file or directory");
  }
}

TEST_F(ProgramSearchTest, TakesTheFirstAbsoluteFolderWithARunnableProgram) {
  TempDir first;
  testing::write_file(first.path() / "ffmpeg", "not runnable");
  // A folder usually carries execute bits, so a check of permissions alone would take it for a
  // program.
  fs::create_directory(first.path() / "ffprobe");
  setenv("PATH", (first.path().string() + ":.:" + (root.path() / "bin").string()).c_str(), 1);
  EXPECT_EQ(search_program("ffmpeg").value(), root.path() / "bin" / "ffmpeg");
  EXPECT_FALSE(search_program("ffprobe"));
}

TEST(Spawn, ReportsWhyAProgramCannotStart) {
  TempDir folder;
  testing::write_file(folder.path() / "plain", "#!/bin/sh\n");
  auto not_runnable = spawn(folder.path() / "plain", {});
  ASSERT_FALSE(not_runnable);
  EXPECT_EQ(not_runnable.error(), "Permission denied");
  auto missing = spawn(folder.path() / "missing", {});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "No such file or directory");
}

TEST(Spawn, DroppingAProcessEndsIt) {
  // Copied out because the process object is gone once the inner scope ends.
  int pid;
  {
    auto spawned = spawn(REELWISE_ENGINE_STAND_IN, {"sleep=30000"});
    ASSERT_TRUE(spawned) << spawned.error();
    pid = spawned.value().process.id();
  }
  EXPECT_FALSE(testing::process_running(pid));
}

TEST(Spawn, ChildrenDieWithTheHost) {
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  pid_t host = fork();
  if (host == 0) {
    // A stand-in host: starts the engine, tells its id, and dies without cleaning up.
    auto spawned = spawn(REELWISE_ENGINE_STAND_IN, {"sleep=30000"});
    // An id of -1 tells the parent that the spawn failed, and ASSERT_GT below stops the test.
    int pid = spawned ? spawned.value().process.id() : -1;
    (void)!write(report[1], &pid, sizeof pid);
    // _exit runs no destructors, so the engine's end cannot come from dropping the process object,
    // which DroppingAProcessEndsIt covers.
    _exit(0);
  }
  close(report[1]);
  int pid = -1;
  ASSERT_EQ(read(report[0], &pid, sizeof pid), static_cast<ssize_t>(sizeof pid));
  close(report[0]);
  waitpid(host, nullptr, 0);
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(testing::wait_until_ended(pid));
}

// A signal set from a line of /proc/<pid>/status, such as "SigBlk:\t0000000000000000".
unsigned long long signal_set(const std::string& status, const std::string& name) {
  std::istringstream lines(status);
  for (std::string line; std::getline(lines, line);) {
    // The number starts after the colon; stoull skips the tab and reads hexadecimal.
    if (line.starts_with(name + ":")) return std::stoull(line.substr(name.size() + 1), nullptr, 16);
  }
  ADD_FAILURE() << name << " missing from " << status;
  // All bits set matches none of the sets the caller expects, so a missing line cannot pass as an
  // empty set.
  return ~0ULL;
}

// The host catches, blocks and ignores signals of its own. The program it starts catches none
// (a handler of the host's running in the child would run on the host's memory), blocks none,
// and takes SIGPIPE at its default, so that a closed pipe ends it; what the host ignores on
// purpose stays ignored.
TEST(Spawn, TheProgramStartsWithTheDefaultSignals) {
  struct sigaction caught {};
  caught.sa_handler = [](int) {};
  struct sigaction ignored {};
  ignored.sa_handler = SIG_IGN;
  struct sigaction saved_usr1 {};
  struct sigaction saved_pipe {};
  struct sigaction saved_hup {};
  sigaction(SIGUSR1, &caught, &saved_usr1);
  sigaction(SIGPIPE, &ignored, &saved_pipe);
  sigaction(SIGHUP, &ignored, &saved_hup);
  sigset_t blocked, saved_mask;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGUSR2);
  pthread_sigmask(SIG_BLOCK, &blocked, &saved_mask);

  // cat reads its own status, so the sets are those of the started program while it runs.
  auto spawned = spawn("/bin/cat", {"/proc/self/status"});

  // Restored before the first ASSERT, which would leave the test early and let the changed signals
  // leak into later tests.
  pthread_sigmask(SIG_SETMASK, &saved_mask, nullptr);
  sigaction(SIGUSR1, &saved_usr1, nullptr);
  sigaction(SIGPIPE, &saved_pipe, nullptr);
  sigaction(SIGHUP, &saved_hup, nullptr);
  ASSERT_TRUE(spawned) << spawned.error();
  std::string status = testing::read_all(spawned.value().out);
  EXPECT_EQ(spawned.value().process.wait(), 0);
  // Signal n is bit n - 1: SIGHUP, 1, gives 0x1 and SIGPIPE, 13, gives 0x1000.
  auto bit = [](int number) { return 1ULL << (number - 1); };
  EXPECT_EQ(signal_set(status, "SigBlk"), 0U);
  EXPECT_EQ(signal_set(status, "SigCgt"), 0U);
  // Masked to the three signals set above, as the test runner may itself have been started with
  // others ignored.
  EXPECT_EQ(signal_set(status, "SigIgn") & (bit(SIGPIPE) | bit(SIGUSR1) | bit(SIGHUP)),
            bit(SIGHUP));
}

// Equal contents do not make one file, as Clip.mp4 shows. The path with a NUL inside must not
// match either, though a system call would read it only up to the NUL, as clip.mp4.
TEST(SameFile, OneFileUnderAnyPathThatReachesItAndNothingElse) {
  TempDir root;
  testing::write_file(root / "clip.mp4", "x");
  testing::write_file(root / "Clip.mp4", "x");
  fs::create_symlink(root / "clip.mp4", root / "link.mp4");
  fs::create_directory(root / "sub");
  struct Case {
    std::string other;
    bool same;
  } cases[] = {
      {root / "clip.mp4", true},
      {root / "./sub/../clip.mp4", true},
      {root / "link.mp4", true},
      {root / "Clip.mp4", false},
      {root / "missing.mp4", false},
      {root / "sub", false},
      {std::string(root / "clip.mp4") + std::string("\0x", 2), false},
  };
  for (const auto& [other, same] : cases) {
    EXPECT_EQ(same_file(root / "clip.mp4", other), same) << other;
  }
  EXPECT_TRUE(same_file(root / "sub", root / "sub/"));
}

}  // namespace
}  // namespace reelwise::platform
