#include "ffmpeg/runner.h"

#include <gtest/gtest.h>

// The tests that need signals, /proc, descriptors, thread attributes or Debian's engine run on
// Linux only; the Windows suites prove pausing and ending a process tree in their own test.
#ifndef _WIN32
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/path_rules.h"
#include "test_support.h"

namespace reelwise::ffmpeg {
namespace {

using testing::RecordingSink;
using testing::StandInEngine;
using testing::TempDir;

class RunnerTest : public ::testing::Test {
 protected:
  Result<Json> run(const std::vector<std::string>& args, const std::string& job = "f1",
                   const std::string& program = "ffmpeg") {
    // expect() comes before the run, so the job id is already known to Jobs while the process is
    // still being started.
    return run_ffmpeg(jobs.expect(job), sink, program, args);
  }

  // Starts a run on a thread of its own, as the host's workers do.
  std::future<Result<Json>> start(const std::vector<std::string>& args,
                                  const std::string& job = "f1") {
    // The arguments are captured by copy because the caller's temporaries are gone before the
    // thread reads them. A future from std::async waits in its destructor, so a test that returns
    // early still cannot destroy the fixture under a live run.
    return std::async(std::launch::async, [this, args, job] { return run(args, job); });
  }

  StandInEngine engine;
  // Unconfined: these tests watch the engine's process by the id it prints, which is its own
  // only outside a sandbox. engine_sandbox_test runs the same kinds of runs confined.
  Jobs jobs{EngineSandbox::kOff};
  // Lines of all runs in a test pile up here and are told apart by job id alone, so two runs under
  // one id share a list.
  RecordingSink sink;
};

TEST_F(RunnerTest, OnlyTheTwoEngineProgramsAreAccepted) {
  // The name is matched whole and by case: a suffix, a path or an empty name is as unknown as a
  // shell.
  for (const char* program : {"FFmpeg", "ffmpeg.exe", "FFPROBE", "sh", "", "../ffmpeg"}) {
    auto result = run({"exit=0"}, "f1", program);
    ASSERT_FALSE(result) << program;
    EXPECT_EQ(result.error(), "unknown program");
  }
  EXPECT_TRUE(run({"exit=0"}, "f1", "ffprobe"));
}

TEST_F(RunnerTest, SplitsLinesOnLineFeedAndCarriageReturnLineFeed) {
  auto result = run({"out=a\\r\\nb\\n\\nc"});
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(sink.lines_of("f1"), (std::vector<std::string>{"a", "b", "", "c"}));
  // The keys come in this order and the JSON is exactly this.
  EXPECT_EQ(result.value().dump(),
            R"({"code":0,"cancelled":false,"stdout":"a\nb\n\nc\n","stderr_tail":""})");
}

TEST_F(RunnerTest, EmitsEveryLineButCollectsOnlyUpToTheCap) {
  // Prints 100 lines of 1000 equal letters, line n from 0 using letter n % 26, so the last one is
  // made of 'v' (99 % 26 = 21).
  auto result = run({"lines=100:1000"});
  ASSERT_TRUE(result) << result.error();
  auto lines = sink.lines_of("f1");
  ASSERT_EQ(lines.size(), 100u);
  EXPECT_EQ(lines[99], std::string(1000, 'a' + 99 % 26));
  std::string expected;
  for (int n = 0; n < 66; ++n) expected += std::string(1000, 'a' + n % 26) + "\n";
  EXPECT_EQ(result.value()["stdout"], expected);
  EXPECT_EQ(expected.size(), 66066u);
}

TEST_F(RunnerTest, KeepsTheLastFifteenLinesOfStandardError) {
  auto twenty = run({"errlines=20"});
  ASSERT_TRUE(twenty) << twenty.error();
  std::string expected = "line 6";
  for (int n = 7; n <= 20; ++n) expected += "\nline " + std::to_string(n);
  EXPECT_EQ(twenty.value()["stderr_tail"], expected);

  // Carriage returns go from standard error too, and the final line end adds no empty fourth line.
  auto crlf = run({"err=x\\r\\ny\\r\\nz\\r\\n"});
  ASSERT_TRUE(crlf) << crlf.error();
  EXPECT_EQ(crlf.value()["stderr_tail"], "x\ny\nz");
}

TEST_F(RunnerTest, StopsReadingAtTheFirstLineThatIsNotUtf8) {
  // The byte 0xFF occurs nowhere in UTF-8, so the second line ends the reading of standard output
  // and "after" is neither emitted nor collected. Standard error is treated more leniently: the
  // stray 0xC3 becomes U+FFFD and the bracket after it stays. The run itself still succeeds and
  // reports exit code 4.
  auto result = run({"out=ok\\n\\xff\\nafter\\n", "err=bad \\xc3\\x28\\n", "exit=4"});
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(sink.lines_of("f1"), std::vector<std::string>{"ok"});
  EXPECT_EQ(result.value().dump(),
            R"({"code":4,"cancelled":false,"stdout":"ok\n","stderr_tail":"bad )"
            "\uFFFD"
            R"(("})");
}

// Whatever the engine writes, the host holds a bounded amount of it and still reports the rest.
#ifndef _WIN32  // its arguments pass the 32767 characters of a Windows command line
TEST_F(RunnerTest, FloodsOfOutputStayBounded) {
  // One byte short of the 65536 that a line may hold, so the two bytes of the é that follows would
  // straddle the limit. The event must have 65535 bytes, not 65536 with half a character at its
  // end.
  const std::string long_line(65535, 'a');
  // The flood of standard error leaves its last 4096 bytes. The flood of standard output gives a
  // single event of 65536 bytes, and what follows on that endless line is dropped, not sent as
  // further lines.
  struct Case {
    std::string name;
    std::vector<std::string> steps;
    std::vector<std::size_t> line_sizes;  // of the events, in order
    std::string stderr_tail;
  } cases[] = {
      {"64 MiB of standard error without a line feed",
       {"errflood=67108864", "out=done\\n"},
       {4},
       std::string(4096, 'e')},
      {"64 MiB of standard output without a line feed", {"outflood=67108864"}, {65536}, ""},
      {"a long line cut before a character it would split",
       {"out=" + long_line + "\\xc3\\xa9\\nafter\\n"},
       {65535, 5},
       ""},
      {"standard error in Latin-1, as in an engine message naming a title",
       {"err=Could not open caf\\xe9.mp4\\nInvalid data\\n", "exit=1"},
       {},
       "Could not open caf\uFFFD.mp4\nInvalid data"},
  };
  for (const auto& test : cases) {
    // Hides the fixture's sink on purpose: all cases use the id "flood", and a shared sink would
    // hand each case the lines of those before it.
    RecordingSink sink;
    auto result = run_ffmpeg(jobs.expect("flood"), sink, "ffmpeg", test.steps);
    ASSERT_TRUE(result) << result.error();
    std::vector<std::size_t> sizes;
    for (const auto& line : sink.lines_of("flood")) sizes.push_back(line.size());
    EXPECT_EQ(sizes, test.line_sizes) << test.name;
    EXPECT_EQ(result.value()["stderr_tail"], test.stderr_tail) << test.name;
    // The extra byte is the line feed added after a line that fills the cap by itself.
    EXPECT_LE(result.value()["stdout"].get<std::string>().size(), 65536u + 1) << test.name;
  }
}
#endif

#ifndef _WIN32  // its arguments pass the 32767 characters of a Windows command line
TEST_F(RunnerTest, KeepsCharactersSplitAcrossReadsWhole) {
  std::string escaped;
  // These 10000 bytes may arrive in several reads, and a read may end between 0xC3 and 0xA9.
  // Checking each read for UTF-8 on its own would take the half character for an error and stop
  // there.
  for (int n = 0; n < 5000; ++n) escaped += "\\xc3\\xa9";
  auto result = run({"out=" + escaped + "\\nend\\n"});
  ASSERT_TRUE(result) << result.error();
  std::string line;
  for (int n = 0; n < 5000; ++n) line += "\xc3\xa9";
  EXPECT_EQ(sink.lines_of("f1"), (std::vector<std::string>{line, "end"}));
}
#endif

TEST_F(RunnerTest, ReportsExitCodesAndSignals) {
  // A normal exit reports its status and a death by signal the negated signal number, so signal 9
  // gives -9 and cannot be confused with exit status 9. Neither counts as cancelled, since no
  // cancel was asked for.
  struct Case {
    std::string step;
    int code;
  } cases[] = {
      {"exit=3", 3},
      {"exit=255", 255},
#ifndef _WIN32
      {"signal=9", -9},
      {"signal=15", -15},
#endif
  };
  for (const auto& [step, code] : cases) {
    auto result = run({step});
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(result.value()["code"], code) << step;
    EXPECT_EQ(result.value()["cancelled"], false) << step;
  }
}

TEST_F(RunnerTest, PassesEveryArgumentUnchanged) {
  // Each of these would change if a shell or careless quoting came between: blanks, quotes, an
  // empty argument, a variable, a wildcard. The step "argv" prints the arguments after it, one to
  // a line.
  std::vector<std::string> args{"a b",   "\"quoted\"", "it's",        "",  "back\\slash",
                                "$HOME", "*",          "line\nbreak", "-i"};
  std::vector<std::string> call{"argv"};
  call.insert(call.end(), args.begin(), args.end());
  auto result = run(call);
  ASSERT_TRUE(result) << result.error();
  std::string expected;
  for (const auto& arg : args) expected += arg + "\n";
  // Compared as one text, not line by line, because the argument with a line break spreads over
  // two lines.
  EXPECT_EQ(result.value()["stdout"], expected);
}

// The user's names reach the engine as they are, on Windows too, where a path crossing as narrow
// text would be read in the ANSI code page: the stand-in reads its steps from the input and writes
// the output, both named with accents and CJK characters.
TEST_F(RunnerTest, AnInputAndAnOutputNamedWithAccentsAndCjkCharactersReachTheEngine) {
  TempDir folder;
  const std::string dir = folder / "Vidéos 日本";
  std::filesystem::create_directory(platform::path_of(dir));
  const std::string input = platform::join_path(dir, "café 名前.steps");
  testing::write_file(platform::path_of(input), "out=read\\n\nwrite=converted\n");
  const std::string output = platform::join_path(dir, "café 名前 (1).mp4");
  auto result = run({"-i", input, "-y", output});
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(result.value()["stdout"], "read\n");
  // Built from UTF-8 literals instead of path_of, so that a wrong conversion there could not hide
  // itself by being used for both naming and checking.
  const auto written = folder.path() / std::filesystem::path(u8"Vidéos 日本") /
                       std::filesystem::path(u8"café 名前 (1).mp4");
  std::ifstream file(written, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()),
            "converted");
}

TEST_F(RunnerTest, RefusesAnArgumentWithANulCharacter) {
  // The length is given because a string made from the bare literal would end at the NUL. The
  // system passes arguments as NUL-terminated text, so the engine would receive only "a"; refusing
  // is the one way not to change it.
  auto result = run({"argv", std::string("a\0b", 3)});
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "could not start ffmpeg: an argument contains a NUL character");
}

#ifndef _WIN32
TEST_F(RunnerTest, GivesTheEngineNoInputAndNoOtherOpenFiles) {
  int leaky = open("/dev/null", O_RDONLY);  // deliberately without close-on-exec
  // An inherited descriptor would be listed after "fds:". "stdin:0" says that standard input ended
  // without a byte.
  auto result = run({"stdin", "fds"});
  close(leaky);
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(result.value()["stdout"], "stdin:0\nfds:\n");
}
#endif

TEST_F(RunnerTest, CancelEndsTheProcessAndTheRunCollectsIt) {
  auto run = start({"pid", "sleep=30000"});
  // The printed id proves that the process is running; a cancel sent earlier would test another
  // path, the one where the cancel waits for the process.
  ASSERT_TRUE(sink.wait_for_lines("f1", 1));
  int pid = std::stoi(sink.lines_of("f1")[0]);
  jobs.cancel("f1");
  EXPECT_TRUE(testing::wait_until_ended(pid));
  auto result = run.get();
  ASSERT_TRUE(result) << result.error();
  // In the raw strings \n stays a backslash and an n, which is how JSON writes the line feed after
  // the id. A cancelled run has a null code, not the signal that ended it.
  EXPECT_EQ(result.value().dump(), R"({"code":null,"cancelled":true,"stdout":")" +
                                       std::to_string(pid) + R"(\n","stderr_tail":""})");
}

#ifndef _WIN32
// The state letter of a process in /proc: "T" while it is stopped.
char process_state(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The state follows the process name, which stands in brackets and may itself hold blanks and
  // brackets, so the last ')' is the one to look for. In "12 (a) b) T 1" that gives 'T'. A process
  // that is gone has no text and gives '?'.
  auto close = text.rfind(')');
  return close == std::string::npos || close + 2 >= text.size() ? '?' : text[close + 2];
}

// Checks `condition` every 10 ms for up to five seconds.
bool eventually(const std::function<bool()>& condition) {
  for (int i = 0; i < 500; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST_F(RunnerTest, PauseStopsTheEngineWhereItIsAndResumeLetsItFinish) {
  auto run = start({"pid", "sleep=1500", "exit=3"});
  ASSERT_TRUE(sink.wait_for_lines("f1", 1));
  const int pid = std::stoi(sink.lines_of("f1")[0]);
  jobs.set_paused("f1", true);
  ASSERT_TRUE(eventually([&] { return process_state(pid) == 'T'; }));
  // Resuming another job must leave this one stopped.
  jobs.set_paused("f2", false);
  EXPECT_EQ(process_state(pid), 'T');
  jobs.set_paused("f1", false);
  // Once resumed, the process may be sleeping, running or already gone, so the check is only that
  // it is no longer stopped.
  EXPECT_TRUE(eventually([&] { return process_state(pid) != 'T'; }));
  auto result = run.get();
  ASSERT_TRUE(result) << result.error();
  // Code 3 comes from the step after the sleep, which shows that the engine went on with its work
  // and was not started anew or ended.
  EXPECT_EQ(result.value()["code"], 3);
  EXPECT_EQ(result.value()["cancelled"], false);
}

TEST_F(RunnerTest, PauseStopsWhatTheEngineStartedAndCancelStillEndsIt) {
  // "child" starts a helper that prints an id as well, hence two lines to wait for.
  auto run = start({"pid", "child", "sleep=30000"});
  ASSERT_TRUE(sink.wait_for_lines("f1", 2));
  jobs.set_paused("f1", true);
  for (const auto& line : sink.lines_of("f1"))
    EXPECT_TRUE(eventually([&] { return process_state(std::stoi(line)) == 'T'; }));
  // Cancelled while still stopped: a stopped process acts on SIGKILL but leaves signals such as
  // SIGTERM pending until it is continued, so a cancel that merely asked it to end would hang
  // here.
  jobs.cancel("f1");
  for (const auto& line : sink.lines_of("f1")) EXPECT_TRUE(testing::wait_until_ended(stoi(line)));
  EXPECT_EQ(run.get().value()["cancelled"], true);
}
#endif

TEST_F(RunnerTest, CancelOfAnUnknownIdChangesNothing) {
  auto run = start({"pid", "sleep=300", "exit=7"});
  ASSERT_TRUE(sink.wait_for_lines("f1", 1));
  // Ids match exactly: another case, a trailing blank or an empty id names a different job.
  for (const char* id : {"f2", "", "F1", "f1 "}) jobs.cancel(id);
  auto result = run.get();
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(result.value()["code"], 7);
  EXPECT_EQ(result.value()["cancelled"], false);
}

#ifndef _WIN32
TEST_F(RunnerTest, AProcessKilledFromOutsideReportsItsSignal) {
  auto run = start({"pid", "sleep=30000"});
  ASSERT_TRUE(sink.wait_for_lines("f1", 1));
  // Sent past Jobs, so the run sees a death it did not ask for: it reports -9 and stays
  // uncancelled.
  kill(std::stoi(sink.lines_of("f1")[0]), SIGKILL);
  auto result = run.get();
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(result.value()["code"], -SIGKILL);
  EXPECT_EQ(result.value()["cancelled"], false);
}
#endif

TEST_F(RunnerTest, RunsUnderTheSameIdKeepTheirOwnResults) {
  auto first = start({"pid", "sleep=200", "exit=1"}, "same");
  ASSERT_TRUE(sink.wait_for_lines("same", 1));
  // Starts while the first run still sleeps, so both are live under one id. The first ends
  // earlier, and its end must not take away or alter the result of the second.
  auto second = start({"pid", "sleep=400", "exit=2"}, "same");
  EXPECT_EQ(first.get().value()["code"], 1);
  EXPECT_EQ(second.get().value()["code"], 2);
}

TEST_F(RunnerTest, CancelEndsEveryRunUnderTheId) {
  auto first = start({"pid", "sleep=30000"}, "same");
  ASSERT_TRUE(sink.wait_for_lines("same", 1));
  auto second = start({"pid", "sleep=30000"}, "same");
  // The sink is shared, so two lines mean that both engines have printed their ids and both are
  // there to be cancelled.
  ASSERT_TRUE(sink.wait_for_lines("same", 2));
  jobs.cancel("same");
  for (const auto& line : sink.lines_of("same")) EXPECT_TRUE(testing::wait_until_ended(stoi(line)));
  EXPECT_EQ(first.get().value()["cancelled"], true);
  EXPECT_EQ(second.get().value()["cancelled"], true);
}

TEST_F(RunnerTest, CancelEndsWhatTheEngineStartedToo) {
  auto run = start({"pid", "child", "sleep=30000"});
  ASSERT_TRUE(sink.wait_for_lines("f1", 2));
  // One id is the engine's and one its helper's; ending only the engine would leave the second
  // wait below to fail.
  jobs.cancel("f1");
  for (const auto& line : sink.lines_of("f1")) EXPECT_TRUE(testing::wait_until_ended(stoi(line)));
  // Only when the helper is gone too does standard output end and the run come back.
  EXPECT_EQ(run.get().value()["cancelled"], true);
}

TEST_F(RunnerTest, ACancelBeforeTheProcessIsRegisteredEndsItOnRegistration) {
  // Holding the Pending apart from the run makes a window in which the job is known but has no
  // process. A cancel in that window has to be remembered, or the engine would sleep its 30
  // seconds and end as not cancelled.
  Jobs::Pending pending = jobs.expect("f1");
  jobs.cancel("f1");
  auto result = run_ffmpeg(std::move(pending), sink, "ffmpeg", {"pid", "sleep=30000"});
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(result.value()["cancelled"], true);
  EXPECT_EQ(result.value()["code"], nullptr);
  // The cancel was for that run only: the next run under the same id goes ahead.
  EXPECT_EQ(run({"exit=7"}).value()["code"], 7);
}

TEST_F(RunnerTest, RefusesArgumentsThatNameAProtocolOtherThanPipe) {
  // What stands before the first colon looks like a protocol name, in either case and with plus,
  // dot and hyphen allowed in it. "C:a.mp4" is refused on Windows too, since no slash follows the
  // colon to make it a full path.
  for (const std::string arg :
       {"http://example.com/a.mp4", "HTTPS://example.com/a", "file:/etc/passwd",
        "concat:/a.mp4|/b.mp4", "rtmp://h/app", "data:,x", "a+b.c-d:x", "C:a.mp4"}) {
    auto result = run({"argv", arg});
    ASSERT_FALSE(result) << arg;
    EXPECT_TRUE(result.error().starts_with("could not start ffmpeg: the engine may not use the \""))
        << result.error();
  }
  // Apart from "pipe:1" these have colons but no protocol: the text before the first colon starts
  // with a digit or a hyphen, or contains a slash or an equals sign. "0:a:0" and "16:9" are such
  // cases.
  std::vector<std::string> allowed{
      "pipe:1",       "0:a:0", "-c:v", "scale='min(iw,640)':-2", "testsrc2=duration=0.2:size=64x64",
      "/out/a:b.mp4", "16:9"};
#ifdef _WIN32
  // A drive letter and its colon begin a full path, not a protocol.
  allowed.insert(allowed.end(), {"C:\\in\\a.mp4", "c:/in/a.mp4", "\\\\server\\share\\a.mp4"});
#endif
  std::vector<std::string> call{"argv"};
  call.insert(call.end(), allowed.begin(), allowed.end());
  // All of them go into one call, so a single refusal fails the test.
  auto result = run(call);
  ASSERT_TRUE(result) << result.error();
}

#ifndef _WIN32
// Makes every thread created from now on ask for more stack than the system can give.
class NoThreads {
 public:
  // Threads made without attributes of their own, as std::thread makes them, take these
  // process-wide defaults. A stack of 2^50 bytes, one pebibyte, cannot be mapped, so creating the
  // thread fails. The old defaults are saved first.
  NoThreads() {
    pthread_getattr_default_np(&saved_);
    pthread_attr_t huge;
    pthread_attr_init(&huge);
    pthread_attr_setstacksize(&huge, std::size_t{1} << 50);
    pthread_setattr_default_np(&huge);
    pthread_attr_destroy(&huge);
  }
  // Without this every later test in the process would be unable to start a thread.
  ~NoThreads() {
    pthread_setattr_default_np(&saved_);
    pthread_attr_destroy(&saved_);
  }

 private:
  pthread_attr_t saved_;
};

TEST_F(RunnerTest, ARunFailsWithTheReasonWhenItsReaderThreadCannotBeMade) {
  Result<Json> result = Json();
  {
    // The block ends before the checks, so the defaults are back whatever the result.
    NoThreads no_threads;
    // Called on this thread and not through start(), whose std::async would itself fail to get a
    // thread.
    result = run({"child", "sleep=30000"});
  }
  ASSERT_FALSE(result);
  EXPECT_TRUE(result.error().starts_with("could not start ffmpeg: ")) << result.error();
}
#endif

TEST_F(RunnerTest, AnyTextServesAsAJobId) {
  // An id is only a key: blanks, quotes, line breaks and path separators have no meaning in it,
  // and the sink finds the line under exactly the same text.
  for (std::string job : {"", " ", "job \"1\"\n", "\xc3\xa9", "f1\\..\\x"}) {
    auto result = run({"out=line\\n"}, job);
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(sink.lines_of(job), std::vector<std::string>{"line"}) << job;
  }
}

#ifndef _WIN32
TEST_F(RunnerTest, PrefersTheInstalledEngineOverOneOnThePath) {
  setenv("PATH", "/usr/bin:/bin", 1);
  auto result = run({"argv", "stand-in"});
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(result.value()["stdout"], "stand-in\n");
}

// The engine as found on this computer: nothing installed, Debian's ffmpeg on the path.
class SystemEngineTest : public ::testing::Test {
 protected:
  // Members are constructed before this body runs, so the folder exists by now. It is empty, which
  // leaves PATH as the only place to find an engine.
  SystemEngineTest() {
    setenv("XDG_DATA_HOME", data_home.path().c_str(), 1);
    setenv("PATH", "/usr/bin:/bin", 1);
  }

  TempDir data_home;
  // Takes the default sandbox setting, unlike RunnerTest, which turns it off.
  Jobs jobs;
  RecordingSink sink;
};

TEST_F(SystemEngineTest, RunsTheRealEngine) {
  auto result = run_ffmpeg(jobs.expect("job-1"), sink, "ffmpeg", {"-version"});
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(result.value()["code"], 0);
  auto lines = sink.lines_of("job-1");
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(lines[0].starts_with("ffmpeg version")) << lines[0];
}

TEST_F(SystemEngineTest, AnOutputPathWithSpacesAndQuotesReachesTheEngineAsOneArgument) {
  std::string output = data_home / "a b \"c\" 'd'.mkv";
  // The lavfi source draws its own 0.2 seconds of picture, so no input file is needed, and ffv1 is
  // one of FFmpeg's own encoders.
  auto result = run_ffmpeg(jobs.expect("f1"), sink, "ffmpeg",
                           {"-hide_banner", "-nostdin", "-y", "-f", "lavfi", "-i",
                            "testsrc2=duration=0.2:size=64x64", "-c:v", "ffv1", output});
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(result.value()["code"], 0) << result.value()["stderr_tail"];
  EXPECT_GT(std::filesystem::file_size(output), 0u);
}

TEST_F(SystemEngineTest, AMissingEngineCannotStart) {
  TempDir empty;
  // Now both places to look are empty folders, and the error must carry the system's reason and
  // the name of the program asked for.
  setenv("PATH", empty.path().c_str(), 1);
  for (const char* program : {"ffmpeg", "ffprobe"}) {
    auto result = run_ffmpeg(jobs.expect("f1"), sink, program, {"-version"});
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(),
              std::string("could not start ") + program + ": No such file or directory");
  }
}
#endif

}  // namespace
}  // namespace reelwise::ffmpeg
