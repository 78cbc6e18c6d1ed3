#include "app/host_commands.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "ffmpeg/argument_check.h"
#include "test_support.h"

namespace reelwise::app {
namespace {

namespace fs = std::filesystem;
using testing::RecordingSink;
using testing::StandInEngine;
using testing::TempDir;

// A reply that can be waited for, with the thread it came from.
struct Answer {
  // The future is taken from the promise by its initializer, so promise has to stay declared
  // first: members are initialized in declaration order.
  std::promise<Result<Json>> promise;
  std::future<Result<Json>> future = promise.get_future();
  std::thread::id thread;

  // The callback holds a pointer to this Answer, so the Answer must stay at its address until the
  // reply has come. The thread id is stored before set_value, which makes it visible to whoever
  // returns from future.get().
  Reply reply() {
    return [this](Result<Json> result) {
      thread = std::this_thread::get_id();
      promise.set_value(std::move(result));
    };
  }
  // A wait of zero seconds only polls: it neither blocks nor uses up the result, so future.get()
  // still works afterwards.
  bool ready() { return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }
};

// The host is built from sink, so sink must be declared above it. Each test gets a fresh fixture,
// so no grant or reserved path carries over from one test to the next.
class HostCommandsTest : public ::testing::Test {
 protected:
  // Calls an immediate command; its reply has come when dispatch returns.
  Result<Json> call(const std::string& name, const Json& args) {
    Answer answer;
    host.dispatch(name, args, answer.reply());
    EXPECT_TRUE(answer.ready()) << name;
    EXPECT_EQ(answer.thread, std::this_thread::get_id()) << name;
    return answer.future.get();
  }

  // The argument list of a conversion the host accepts, whose input is a steps file for the
  // stand-in engine (granted as if the user had chosen it) and whose output unique_path handed out.
  Json conversion(const std::vector<std::string>& steps) {
    const std::string input = granted_steps(steps);
    const std::string output =
        call("unique_path", {{"dir", media.path()}, {"base", "out"}, {"ext", "mp4"}}).value();
    // The order is relied on elsewhere: callers that need only the reserved path take element 2.
    return {"-i", input, output};
  }

  std::string granted_steps(const std::vector<std::string>& steps) {
    std::string text;
    for (const std::string& step : steps) text += step + "\n";
    const std::string path = media / ("run-" + std::to_string(++files) + ".steps");
    testing::write_file(path, text);
    host.grants().grant({path});
    return path;
  }

  StandInEngine engine;
  RecordingSink sink;
  HostCommands host{sink};
  TempDir media;
  int files = 0;
};

// Each case pairs a call with its exact error text: a missing key, a wrong type, an oversized
// value, arguments that are no object, an unknown name. Null arguments count as an object without
// keys, so the error names the first missing one. Keys and command names are case-sensitive, so
// "Path" does not supply "path". The oversized list element has 65,537 bytes, one more than 64
// KiB.
TEST_F(HostCommandsTest, RefusesBadCallsBeforeTheyRun) {
  struct Case {
    std::string name;
    Json args;
    std::string error;
  } cases[] = {
      {"run_ffmpeg",
       {{"job", "f1"}, {"program", "ffmpeg"}},
       R"(run_ffmpeg: missing argument "args")"},
      {"run_ffmpeg",
       {{"job", 1}, {"program", "ffmpeg"}, {"args", Json::array()}},
       R"(run_ffmpeg: argument "job" must be a string)"},
      {"run_ffmpeg",
       {{"job", "f1"}, {"program", "ffmpeg"}, {"args", "-version"}},
       R"(run_ffmpeg: argument "args" must be a list of strings)"},
      {"run_ffmpeg",
       {{"job", "f1"}, {"program", "ffmpeg"}, {"args", {"-i", 2}}},
       R"(run_ffmpeg: argument "args" must be a list of strings)"},
      {"cancel_ffmpeg", Json::object(), R"(cancel_ffmpeg: missing argument "job")"},
      {"cancel_ffmpeg", nullptr, R"(cancel_ffmpeg: missing argument "job")"},
      {"unique_path",
       {{"dir", "/tmp"}, {"base", "clip"}, {"ext", 4}},
       R"(unique_path: argument "ext" must be a string)"},
      {"unique_path", Json::array({"/tmp", "clip", "mp4"}),
       "unique_path: the arguments must be a JSON object"},
      {"discard_output",
       {{"path", nullptr}},
       R"(discard_output: argument "path" must be a string)"},
      {"discard_output", {{"Path", "/tmp/x"}}, R"(discard_output: missing argument "path")"},
      {"run_ffmpeg",
       {{"job", "f1"}, {"program", "ffmpeg"}, {"args", {"-i", std::string(64 * 1024 + 1, 'a')}}},
       R"(run_ffmpeg: argument "args" is too long)"},
      {"discard_output",
       {{"path", std::string(50 * 1024 * 1024, '/')}},
       R"(discard_output: argument "path" is too long)"},
      {"core_count", Json::array({4}), "core_count: the arguments must be a JSON object"},
      {"core_count", "cores", "core_count: the arguments must be a JSON object"},
      {"RUN_FFMPEG", Json::object(), R"(unknown command "RUN_FFMPEG")"},
      {"ffmpeg_statu", Json::object(), R"(unknown command "ffmpeg_statu")"},
      {"", Json::object(), R"(unknown command "")"},
  };
  for (const auto& [name, args, error] : cases) {
    auto result = call(name, args);
    ASSERT_FALSE(result) << name << " " << args.dump();
    EXPECT_EQ(result.error(), error);
  }
}

// The number 4 is refused as ext, so clip.4 must not have been reserved as a side effect.
// discard_output answers success for such a path but deletes nothing, and that is how the test
// sees that no reservation exists.
TEST_F(HostCommandsTest, ARefusedCallChangesNothing) {
  TempDir folder;
  ASSERT_FALSE(call("unique_path", {{"dir", folder.path()}, {"base", "clip"}, {"ext", 4}}));
  testing::write_file(folder / "clip.4", "x");
  EXPECT_TRUE(call("discard_output", {{"path", folder / "clip.4"}}));
  EXPECT_TRUE(fs::exists(folder / "clip.4"));
}

TEST_F(HostCommandsTest, OutputCommandsRunAtOnce) {
  TempDir folder;
  auto path = call("unique_path", {{"dir", folder.path()}, {"base", "clip"}, {"ext", "mp4"}});
  ASSERT_TRUE(path);
  EXPECT_EQ(path.value(), folder / "clip.mp4");
  testing::write_file(path.value().get<std::string>(), "x");
  // Success carries a JSON null, and this time the file goes, because its path came from
  // unique_path.
  EXPECT_EQ(call("discard_output", {{"path", path.value()}}).value(), nullptr);
  EXPECT_FALSE(fs::exists(folder / "clip.mp4"));
}

// The count the page sizes its side-by-side probes and conversions by: the cores the program may
// run on, with or without an (ignored) empty argument object. Held to one core, as taskset or a
// CPU set can, it counts one, however many the computer has.
TEST_F(HostCommandsTest, TellsTheCoresTheProgramMayUseAtOnce) {
  cpu_set_t allowed;
  ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
  for (const Json& args : {Json(nullptr), Json::object(), Json{{"extra", true}}}) {
    auto count = call("core_count", args);
    ASSERT_TRUE(count) << args.dump();
    EXPECT_EQ(count.value(), CPU_COUNT(&allowed)) << args.dump();
  }

  // Finds the lowest allowed core instead of assuming core 0, which the mask may exclude: with
  // cores 2 and 3 allowed, first ends at 2.
  int first = 0;
  while (!CPU_ISSET(first, &allowed)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  auto count = call("core_count", Json::object());
  // The full mask is put back before the count is checked, so that a failed check cannot leave
  // this thread held to one core for the tests after it.
  ASSERT_EQ(sched_setaffinity(0, sizeof allowed, &allowed), 0);
  ASSERT_TRUE(count);
  EXPECT_EQ(count.value(), 1);
}

TEST_F(HostCommandsTest, RunsTheEngineOnAWorkerAndCancelsAtOnce) {
  Answer run;
  host.dispatch(
      "run_ffmpeg",
      {{"job", "f1"}, {"program", "ffmpeg"}, {"args", conversion({"pid", "sleep=30000"})}},
      run.reply());
  // The pid step makes the engine print a line, so waiting for one line proves that the engine is
  // running before the cancel is sent.
  ASSERT_TRUE(sink.wait_for_lines("f1", 1));
  EXPECT_EQ(call("cancel_ffmpeg", {{"job", "f1"}}).value(), nullptr);
  auto result = run.future.get();
  ASSERT_TRUE(result) << result.error();
  EXPECT_NE(run.thread, std::this_thread::get_id());
  EXPECT_EQ(result.value()["cancelled"], true);
}

// Here nothing waits for the engine's first line, so the cancel can arrive before the process
// exists; it must still end the run. Three attempts give different timings a chance.
TEST_F(HostCommandsTest, ACancelRightAfterTheRunCallIsNeverLost) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    Answer run;
    host.dispatch("run_ffmpeg",
                  {{"job", "f1"}, {"program", "ffmpeg"}, {"args", conversion({"sleep=30000"})}},
                  run.reply());
    EXPECT_EQ(call("cancel_ffmpeg", {{"job", "f1"}}).value(), nullptr);
    auto result = run.future.get();
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(result.value()["cancelled"], true);
  }
  // A cancel with no run asked for is not held against the next run under that id.
  EXPECT_TRUE(call("cancel_ffmpeg", {{"job", "f1"}}));
  Answer rerun;
  host.dispatch("run_ffmpeg",
                {{"job", "f1"}, {"program", "ffmpeg"}, {"args", conversion({"exit=7"})}},
                rerun.reply());
  // Code 7 comes from the exit=7 step, so this run went to its end and the earlier cancel did not
  // touch it.
  EXPECT_EQ(rerun.future.get().value()["code"], 7);
}

TEST_F(HostCommandsTest, ATaskWithoutAThreadFailsWithTheReason) {
  const Json args = conversion({"exit=0"});
  pthread_attr_t saved;
  pthread_getattr_default_np(&saved);
  pthread_attr_t huge;
  pthread_attr_init(&huge);
  // 1 << 50 bytes is 1 PiB of stack, far more than the system will give a thread, so creating one
  // with default attributes fails.
  pthread_attr_setstacksize(&huge, std::size_t{1} << 50);
  pthread_setattr_default_np(&huge);
  Answer run;
  host.dispatch("run_ffmpeg", {{"job", "f1"}, {"program", "ffmpeg"}, {"args", args}}, run.reply());
  // The default is process-wide. It is restored before any assertion, which could otherwise return
  // early and leave later tests unable to start threads.
  pthread_setattr_default_np(&saved);
  pthread_attr_destroy(&huge);
  pthread_attr_destroy(&saved);
  ASSERT_TRUE(run.ready());
  auto result = run.future.get();
  ASSERT_FALSE(result);
  EXPECT_TRUE(result.error().starts_with("run_ffmpeg: could not start a worker thread: "))
      << result.error();
}

TEST_F(HostCommandsTest, ShutdownEndsEveryRunAndRemovesOnlyCutOffOutputs) {
  TempDir folder;
  auto reserved = [&](const std::string& base, const std::string& ext, const std::string& bytes) {
    std::string path =
        call("unique_path", {{"dir", folder.path()}, {"base", base}, {"ext", ext}}).value();
    testing::write_file(path, bytes);
    return path;
  };
  std::string conversion_output = reserved("conversion", "mp4", "partial");
  // An output that a conversion finished and that is being probed: the probe reads the stand-in's
  // steps from it.
  std::string finished_output = reserved("finished", "steps", "");
  Answer finished;
  host.dispatch(
      "run_ffmpeg",
      {{"job", "f0"}, {"program", "ffmpeg"}, {"args", {"-i", granted_steps({}), finished_output}}},
      finished.reply());
  // Waiting for code 0 makes sure the output is finished before it becomes the probe's input;
  // shutdown must not treat it as cut off.
  ASSERT_EQ(finished.future.get().value()["code"], 0);
  testing::write_file(finished_output, "pid\nsleep=30000\n");
  std::string unreserved = folder / "unreserved.mp4";
  testing::write_file(unreserved, "someone else's");

  std::vector<std::string> probe = ffmpeg::kProbeArgs;
  probe.push_back(finished_output);
  struct Run {
    std::string job, program;
    Json args;
    Answer answer;
  } runs[] = {
      {"f1", "ffmpeg", {"-i", granted_steps({"pid", "sleep=30000"}), conversion_output}, {}},
      {"job-1", "ffprobe", probe, {}}};
  for (auto& run : runs) {
    host.dispatch("run_ffmpeg", {{"job", run.job}, {"program", run.program}, {"args", run.args}},
                  run.answer.reply());
  }
  // Each engine process, found by its last argument: a confined one prints an id of its own.
  std::vector<int> engine_ids;
  for (auto& run : runs) {
    ASSERT_TRUE(sink.wait_for_lines(run.job, 1));
    // The last arguments differ, the output for the conversion and the probed file for the probe,
    // so each search finds its own process.
    auto id = testing::find_process(engine.engine_dir() / run.program,
                                    run.args.back().get<std::string>());
    ASSERT_TRUE(id) << run.job;
    engine_ids.push_back(*id);
  }
  // A run that would write a file unique_path never handed out does not even start.
  Answer elsewhere;
  host.dispatch("run_ffmpeg",
                {{"job", "job-2"},
                 {"program", "ffmpeg"},
                 {"args", {"-i", granted_steps({"pid", "sleep=30000"}), unreserved}}},
                elsewhere.reply());
  ASSERT_TRUE(elsewhere.ready());
  EXPECT_FALSE(elsewhere.future.get());

  // Every reply must have been delivered by the time shutdown returns; the ready checks below do
  // not wait.
  host.shutdown();

  for (std::size_t i = 0; i < std::size(runs); ++i) {
    ASSERT_TRUE(runs[i].answer.ready()) << runs[i].job;
    EXPECT_EQ(runs[i].answer.future.get().value()["cancelled"], true) << runs[i].job;
    EXPECT_TRUE(testing::wait_until_ended(engine_ids[i])) << runs[i].job;
  }
  // Both runs were cancelled, yet only the conversion was writing its file. The probe merely read
  // finished_output, so that stays, as does the file that was never reserved.
  EXPECT_FALSE(fs::exists(conversion_output));
  EXPECT_TRUE(fs::exists(finished_output));
  EXPECT_TRUE(fs::exists(unreserved));

  const Json late_args = conversion({"exit=0"});
  Answer late;
  host.dispatch("run_ffmpeg", {{"job", "f2"}, {"program", "ffmpeg"}, {"args", late_args}},
                late.reply());
  ASSERT_TRUE(late.ready());
  EXPECT_EQ(late.future.get().error(), "run_ffmpeg: the host is shutting down");
}

TEST_F(HostCommandsTest, RefusesRunsOfFilesTheUserDidNotChooseOrIntoPathsNotHandedOut) {
  const std::string chosen = granted_steps({"exit=0"});
  // The file exists and has the same content as the chosen one, so the refusal can rest only on
  // the missing grant.
  const std::string made_up = media / "made-up.steps";
  testing::write_file(made_up, "exit=0\n");
  const std::string output = conversion({})[2];
  // Both calls ask for the same base name and must get different paths, because discarding the
  // second has to leave the first usable.
  const std::string discarded = conversion({})[2];
  EXPECT_TRUE(call("discard_output", {{"path", discarded}}));
  struct Case {
    std::string program;
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {"ffmpeg",
       {"-i", made_up, output},
       "could not start ffmpeg: the input \"" + made_up + "\" is not a file the user chose"},
      {"ffmpeg",
       {"-i", chosen, media / "other.mp4"},
       "could not start ffmpeg: the output \"" + media / "other.mp4" +
           "\" is not a path that unique_path handed out"},
      {"ffmpeg",
       {"-i", chosen, discarded},
       "could not start ffmpeg: the output \"" + discarded +
           "\" is not a path that unique_path handed out"},
      {"ffmpeg",
       {"-i", chosen, "-vf", "movie=" + made_up, output},
       "could not start ffmpeg: the filter \"movie\" is not allowed"},
      {"ffprobe",
       [&] {
         std::vector<std::string> probe = ffmpeg::kProbeArgs;
         probe.push_back(made_up);
         return probe;
       }(),
       "could not start ffprobe: the input \"" + made_up + "\" is not a file the user chose"},
      {"sh", {"-version"}, "unknown program"},
  };
  for (const auto& [program, args, error] : cases) {
    Answer run;
    host.dispatch("run_ffmpeg", {{"job", "f1"}, {"program", program}, {"args", args}}, run.reply());
    ASSERT_TRUE(run.ready()) << error;
    auto result = run.future.get();
    ASSERT_FALSE(result) << error;
    EXPECT_EQ(result.error(), error);
  }
  EXPECT_TRUE(sink.lines_of("f1").empty());
  // Spelled with extra separators, the chosen file and the output are still theirs.
  Answer run;
  // For a chosen path such as /tmp/a the argument becomes //tmp/a, and the output gets three
  // slashes; the host must match them as paths, not as raw text.
  host.dispatch(
      "run_ffmpeg",
      {{"job", "f1"}, {"program", "ffmpeg"}, {"args", {"-i", "/" + chosen, "-y", "//" + output}}},
      run.reply());
  EXPECT_EQ(run.future.get().value()["code"], 0);
}

TEST(HostShutdown, CutsOffARealConversionAndRemovesItsOutput) {
  TempDir data_home;
  setenv("XDG_DATA_HOME", data_home.path().c_str(), 1);
  setenv("PATH", "/usr/bin:/bin", 1);
  // A source that takes the engine a while to convert with a slow encoder.
  const std::string source = data_home / "long.mkv";
  // 60 seconds at 25 frames a second make 1,500 frames for the slow encoder below to work through,
  // so that shutdown catches it midway.
  ASSERT_EQ(std::system(("ffmpeg -v error -f lavfi -i testsrc2=duration=60:size=320x240:rate=25 "
                         "-c:v mpeg4 -q:v 10 '" +
                         source + "'")
                            .c_str()),
            0);
  RecordingSink sink;
  HostCommands host(sink);
  host.grants().grant({source});
  Answer unique;
  host.dispatch("unique_path", {{"dir", data_home.path()}, {"base", "clip"}, {"ext", "mkv"}},
                unique.reply());
  std::string output = unique.future.get().value();

  Answer run;
  host.dispatch("run_ffmpeg",
                {{"job", "f1"},
                 {"program", "ffmpeg"},
                 {"args",
                  {"-hide_banner", "-y", "-nostdin", "-progress", "pipe:1", "-nostats", "-i",
                   source, "-c:v", "libx265", "-preset", "medium", "-crf", "23", output}}},
                run.reply());
  // A few blocks of progress lines: the engine is writing the output by then.
  ASSERT_TRUE(sink.wait_for_lines("f1", 30));
  // Without this check the final one would pass even if no output had ever been written.
  ASSERT_TRUE(fs::exists(output));

  host.shutdown();
  EXPECT_EQ(run.future.get().value()["cancelled"], true);
  EXPECT_FALSE(fs::exists(output));
}

}  // namespace
}  // namespace reelwise::app
