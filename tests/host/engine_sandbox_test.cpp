#include "ffmpeg/engine_sandbox.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ffmpeg/runner.h"
#include "lib/config.h"
#include "platform/sandbox.h"
#include "test_support.h"

namespace reelwise::ffmpeg {
namespace {

namespace fs = std::filesystem;
using testing::RecordingSink;
using testing::StandInEngine;
using testing::TempDir;

// Checks `condition` every 10 ms for up to ten seconds.
bool eventually(const std::function<bool()>& condition) {
  for (int i = 0; i < 1000; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

std::string read_text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The state letter of a process in /proc: "T" while it is stopped.
char process_state(int pid) {
  std::string text = read_text("/proc/" + std::to_string(pid) + "/stat");
  auto close = text.rfind(')');
  return close == std::string::npos || close + 2 >= text.size() ? '?' : text[close + 2];
}

// Every test runs where bubblewrap works; elsewhere engines run unconfined, as the runner's own
// tests show.
class Confined : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!platform::sandbox_available()) GTEST_SKIP() << "bubblewrap cannot confine here";
  }

  Jobs jobs;  // confined where available, as the host's own registry
  RecordingSink sink;
};

// Debian's engine, found on the path, with the data folder in a temp folder.
class ConfinedRealEngine : public Confined {
 protected:
  ConfinedRealEngine() {
    setenv("XDG_DATA_HOME", data_home.path().c_str(), 1);
    setenv("PATH", "/usr/bin:/bin", 1);
  }

  // A conversion of a short test picture into each of `outputs`, in order.
  Result<Json> convert(const std::vector<std::string>& outputs) {
    std::vector<std::string> args{
        "-hide_banner", "-nostdin", "-y", "-f", "lavfi", "-i", "testsrc2=duration=0.2:size=64x64"};
    for (const std::string& output : outputs) args.insert(args.end(), {"-c:v", "ffv1", output});
    return run_ffmpeg(jobs.expect("f1"), sink, "ffmpeg", args);
  }

  TempDir data_home;
  TempDir out;
  TempDir elsewhere;
};

TEST_F(ConfinedRealEngine, AConversionWritesItsOutputButNothingOutsideItsFolder) {
  auto converted = convert({out / "a.mkv"});
  ASSERT_TRUE(converted) << converted.error();
  EXPECT_EQ(converted.value()["code"], 0) << converted.value()["stderr_tail"];
  EXPECT_GT(fs::file_size(out / "a.mkv"), 0u);

  // A second output before the last one names a folder that was never granted.
  auto escaped = convert({elsewhere / "b.mkv", out / "c.mkv"});
  ASSERT_TRUE(escaped) << escaped.error();
  EXPECT_NE(escaped.value()["code"], 0);
  EXPECT_NE(escaped.value()["stderr_tail"].get<std::string>().find("Read-only file system"),
            std::string::npos)
      << escaped.value()["stderr_tail"];
  EXPECT_FALSE(fs::exists(elsewhere / "b.mkv"));
}

TEST_F(ConfinedRealEngine, TheEngineFolderStaysReadOnlyInsideTheOutputFolder) {
  const fs::path data = data_home.path() / config::kAppId;
  fs::create_directories(data / "ffmpeg");
  testing::write_file(data / "ffmpeg" / "ffprobe", "the installed ffprobe");

  auto replaced = convert({(data / "ffmpeg" / "ffprobe").string(), (data / "out.mkv").string()});
  ASSERT_TRUE(replaced) << replaced.error();
  EXPECT_NE(replaced.value()["code"], 0);
  EXPECT_EQ(read_text(data / "ffmpeg" / "ffprobe"), "the installed ffprobe");
}

TEST_F(ConfinedRealEngine, TheEngineReachesNoNetwork) {
  // A listener on the loopback address: outside the sandbox the engine would connect to it.
  int listener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}};
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 4), 0);
  socklen_t length = sizeof address;
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/a.mp4";

  // Started directly: the runner would refuse the address before anything starts.
  auto spawned = start_engine(EngineSandbox::kWhereAvailable, "/usr/bin/ffmpeg", "ffmpeg",
                              {"-hide_banner", "-nostdin", "-i", url, "-f", "null", "-"});
  ASSERT_TRUE(spawned) << spawned.error();
  char buffer[4096];
  while (spawned.value().err.read(buffer, sizeof buffer) > 0) {
  }
  EXPECT_NE(spawned.value().process.wait(), 0);
  EXPECT_LT(accept(listener, nullptr, nullptr), 0);
  EXPECT_EQ(errno, EAGAIN);
  close(listener);
}

// The stand-in engine, confined: what the host does to the job reaches the real program.
class ConfinedStandIn : public Confined {
 protected:
  std::future<Result<Json>> start(const std::vector<std::string>& args) {
    return std::async(std::launch::async,
                      [this, args] { return run_ffmpeg(jobs.expect("f1"), sink, "ffmpeg", args); });
  }

  // The confined program started with `marker`, as this process sees it.
  int engine_process(const std::string& marker) {
    return testing::find_process(engine.engine_dir() / "ffmpeg", marker).value_or(-1);
  }

  StandInEngine engine;
};

TEST_F(ConfinedStandIn, PauseResumeAndCancelReachTheConfinedEngine) {
  auto run = start({"out=started\\n", "sleep=30000", "marker=pause"});
  ASSERT_TRUE(sink.wait_for_lines("f1", 1));
  const int pid = engine_process("marker=pause");
  ASSERT_GT(pid, 0);
  jobs.set_paused("f1", true);
  EXPECT_TRUE(eventually([&] { return process_state(pid) == 'T'; }));
  jobs.set_paused("f1", false);
  EXPECT_TRUE(eventually([&] { return process_state(pid) != 'T'; }));
  jobs.cancel("f1");
  EXPECT_TRUE(testing::wait_until_ended(pid));
  auto result = run.get();
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(result.value()["cancelled"], true);
  EXPECT_EQ(result.value()["code"], nullptr);
}

TEST_F(ConfinedStandIn, ClosingTheRegistryEndsTheConfinedEngine) {
  auto run = start({"out=started\\n", "sleep=30000", "marker=close"});
  ASSERT_TRUE(sink.wait_for_lines("f1", 1));
  const int pid = engine_process("marker=close");
  ASSERT_GT(pid, 0);
  jobs.close();
  EXPECT_TRUE(testing::wait_until_ended(pid));
  EXPECT_EQ(run.get().value()["cancelled"], true);
}

TEST_F(ConfinedStandIn, ExitCodesAndTheStandardErrorTailComeThrough) {
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string tail;
  } cases[] = {
      {{"err=one\\ntwo\\r\\n", "exit=3"}, 3, "one\ntwo"},
      {{"err=last words", "exit=255"}, 255, "last words"},
      {{"out=x\\n"}, 0, ""},
      // Ended by a signal, the confined program reports as a shell does.
      {{"signal=9"}, 128 + 9, ""},
  };
  for (const Case& test : cases) {
    auto result = run_ffmpeg(jobs.expect("f2"), sink, "ffmpeg", test.args);
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(result.value()["code"], test.code) << test.args[0];
    EXPECT_EQ(result.value()["stderr_tail"], test.tail) << test.args[0];
  }
}

}  // namespace
}  // namespace reelwise::ffmpeg
