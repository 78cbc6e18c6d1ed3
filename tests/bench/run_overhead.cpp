// Prints how much longer a real conversion takes through the engine runner (line events to a
// sink that drops them) than the same command started directly and waited for.
//   run_overhead [rounds]   (default 3; runner and direct runs alternate which goes first)
// A run that fails or leaves no output ends it with an error and no ratio.
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ffmpeg/runner.h"
#include "platform/process.h"
#include "test_support.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using reelwise::Json;

class DroppingSink : public reelwise::EventSink {
 public:
  void emit(const std::string&, Json) override {}
};

// Starts the program with stdout and stderr on the null device and waits: exit status or -1.
int run_directly(const fs::path& program, const std::vector<std::string>& args) {
  std::vector<std::string> words{program.string()};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

template <class Run>
double seconds_of(Run&& run) {
  auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A failed or empty conversion would time something other than the work: the benchmark ends
// there, with the reason and no ratio.
[[noreturn]] void fail(const std::string& reason) {
  std::fprintf(stderr, "run_overhead: %s; no figure\n", reason.c_str());
  std::exit(1);
}

// The conversion's output must exist and hold something, and is removed for the next run.
void take_output(const fs::path& output, const char* how) {
  std::error_code error;
  auto size = fs::file_size(output, error);
  if (error || size == 0) fail(std::string("the ") + how + " run left no output");
  fs::remove(output);
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = argc > 1 ? std::atoi(argv[1]) : 3;
  reelwise::testing::TempDir work;
  // An engine installed for the user would be preferred by the runner; measure Debian's.
  setenv("XDG_DATA_HOME", work.path().c_str(), 1);
  auto program = reelwise::platform::search_program("ffmpeg");
  if (!program) {
    std::fprintf(stderr, "ffmpeg not found: %s\n", program.error().c_str());
    return 1;
  }

  fs::path clip = work.path() / "clip.mkv";
  std::printf("generating a 20 s 720p testsrc2 clip with %s\n", program.value().c_str());
  if (run_directly(program.value(), {"-hide_banner", "-nostdin", "-y", "-f", "lavfi", "-i",
                                     "testsrc2=duration=20:size=1280x720:rate=30", "-c:v", "mpeg4",
                                     "-q:v", "2", clip.string()}) != 0) {
    std::fprintf(stderr, "could not generate the clip\n");
    return 1;
  }
  fs::path output = work.path() / "out.mp4";
  std::vector<std::string> convert{
      "-hide_banner", "-y",      "-nostdin",  "-progress",  "pipe:1",       "-nostats", "-i",
      clip.string(),  "-c:v",    "libx264",   "-preset",    "medium",       "-crf",     "23",
      "-pix_fmt",     "yuv420p", "-movflags", "+faststart", output.string()};

  reelwise::ffmpeg::Jobs jobs;
  DroppingSink sink;
  double through_runner = 0, direct = 0;
  for (int round = 1; round <= rounds; ++round) {
    double runner_time = 0, direct_time = 0;
    auto by_runner = [&] {
      reelwise::Result<Json> result = Json();
      runner_time = seconds_of([&] {
        result = reelwise::ffmpeg::run_ffmpeg(jobs.expect("f1"), sink, "ffmpeg", convert);
      });
      if (!result) fail("the runner could not run: " + result.error());
      if (result.value()["code"] != 0) {
        fail("the runner's run failed: " + result.value()["stderr_tail"].get<std::string>());
      }
      take_output(output, "runner's");
    };
    auto directly = [&] {
      int code = 0;
      direct_time = seconds_of([&] { code = run_directly(program.value(), convert); });
      if (code != 0) fail("the direct run failed with " + std::to_string(code));
      take_output(output, "direct");
    };
    if (round % 2) {
      by_runner();
      directly();
    } else {
      directly();
      by_runner();
    }
    std::printf("round %d: runner %.2f s, direct %.2f s\n", round, runner_time, direct_time);
    std::fflush(stdout);
    through_runner += runner_time;
    direct += direct_time;
  }
  std::printf("run_ffmpeg overhead: runner %.2f s, direct %.2f s, ratio %.4f (target <= 1.01)\n",
              through_runner, direct, through_runner / direct);
  return 0;
}
