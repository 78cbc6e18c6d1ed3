#include "ffmpeg/runner.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <deque>
#include <filesystem>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>

#include "ffmpeg/engine_folder.h"
#include "ffmpeg/platform_key.h"
#include "lib/lines.h"
#include "lib/utf8.h"
#include "platform/files.h"
#include "platform/path_rules.h"
#include "platform/path_text.h"

namespace reelwise::ffmpeg {
namespace {

constexpr std::size_t kReadBuffer = 8192;
constexpr std::size_t kStdoutCap = 65536;
// The longest standard output line sent to the page as one event; longer ones are cut.
constexpr std::size_t kMaxStdoutLine = 65536;
constexpr std::size_t kStderrTailLines = 15;
// Each kept standard error line is cut to this; the engine's messages are far shorter.
constexpr std::size_t kMaxStderrLine = 4096;

bool is_engine_program(const std::string& program) {
  return std::ranges::find(kEnginePrograms, program) != std::ranges::end(kEnginePrograms);
}

// The scheme when `arg` has the form "scheme:..." (a letter, then letters, digits, "+", "-" or
// ".", then ":"). The engine reads such an argument as an address of that protocol, except a
// full path: on Windows one starts with a drive letter and a colon ("C:\clip.mp4").
std::optional<std::string> protocol_of(const std::string& arg) {
  if (platform::is_full_path(arg)) return std::nullopt;
  auto is_scheme_char = [](unsigned char c) {
    return std::isalnum(c) || c == '+' || c == '-' || c == '.';
  };
  const std::size_t colon = arg.find(':');
  if (colon == std::string::npos || colon == 0) return std::nullopt;
  if (!std::isalpha(static_cast<unsigned char>(arg[0]))) return std::nullopt;
  if (!std::all_of(arg.begin(), arg.begin() + static_cast<std::ptrdiff_t>(colon), is_scheme_char)) {
    return std::nullopt;
  }
  return arg.substr(0, colon);
}

// The page needs no protocol but pipe: (progress goes to pipe:1). Any other would let the engine
// reach the network, or read files by a route that names no plain path.
Status check_protocols(const std::string& program, const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    auto protocol = protocol_of(arg);
    if (protocol && *protocol != "pipe") {
      return Error{"could not start " + program + ": the engine may not use the \"" + *protocol +
                   ":\" protocol; only files and pipe: are allowed"};
    }
  }
  return {};
}

// The installed engine when there is one, else the program found on this computer.
Result<std::filesystem::path> program_path(const std::filesystem::path& engine,
                                           const std::string& program) {
  auto installed = engine / engine_file_name(program);
  if (platform::has_file_info(platform::path_text(installed))) return installed;
  return platform::search_program(engine_file_name(program));
}

// A conversion's output path is its last argument. Probes and encoder tests name none that
// unique_path handed out, so only a registered path is ever deleted on its account.
std::optional<std::string> written_output(const std::string& program,
                                          const std::vector<std::string>& args) {
  if (program != "ffmpeg" || args.empty()) return std::nullopt;
  return args.back();
}

// Emits each standard output line and collects them up to the cap, until the stream ends, a
// read fails, or a line is not UTF-8 (that line and all after it are dropped).
std::string read_stdout(platform::ReadPipe& out, EventSink& events, const std::string& job) {
  std::string collected;
  auto on_line = [&](std::string_view line) {
    if (!is_valid_utf8(line)) return false;
    if (collected.size() < kStdoutCap) {
      collected += line;
      collected += '\n';
    }
    try {
      events.emit("ffmpeg-line", Json{{"job", job}, {"line", line}});
    } catch (...) {
      // The page may be gone; the run goes on regardless.
    }
    return true;
  };
  LineSplitter splitter(kMaxStdoutLine);
  std::array<char, kReadBuffer> buffer;
  for (;;) {
    std::ptrdiff_t count = out.read(buffer.data(), buffer.size());
    if (count < 0) break;
    if (count == 0) {
      splitter.finish(on_line);
      break;
    }
    if (!splitter.feed(std::string_view(buffer.data(), count), on_line)) break;
  }
  return collected;
}

// The last lines of standard error, split as standard output is, each cut to kMaxStderrLine and
// with bytes that are not UTF-8 replaced, joined by "\n". Only those lines are ever held, so
// memory stays small whatever the engine writes. A read error keeps what came before it.
std::string read_stderr_tail(platform::ReadPipe& err) {
  std::deque<std::string> kept;
  auto keep = [&](std::string_view line) {
    kept.emplace_back(line);
    if (kept.size() > kStderrTailLines) kept.pop_front();
    return true;
  };
  LineSplitter splitter(kMaxStderrLine);
  std::array<char, kReadBuffer> buffer;
  for (std::ptrdiff_t count; (count = err.read(buffer.data(), buffer.size())) > 0;) {
    splitter.feed(std::string_view(buffer.data(), count), keep);
  }
  splitter.finish(keep);
  err.close();
  std::string tail;
  for (const std::string& line : kept) {
    if (&line != &kept.front()) tail += '\n';
    tail += to_valid_utf8(line);
  }
  return tail;
}

}  // namespace

Jobs::Pending::Pending(Jobs& jobs, std::uint64_t ticket, std::string job)
    : jobs_(&jobs), ticket_(ticket), job_(std::move(job)) {}

Jobs::Pending::Pending(Pending&& other) noexcept
    : jobs_(std::exchange(other.jobs_, nullptr)),
      ticket_(other.ticket_),
      job_(std::move(other.job_)) {}

Jobs::Pending::~Pending() {
  if (jobs_) jobs_->forget(ticket_);
}

Jobs::Pending Jobs::expect(const std::string& job) {
  std::lock_guard guard(lock_);
  const std::uint64_t ticket = next_ticket_++;
  waiting_.emplace(ticket, Waiting{job});
  return Pending(*this, ticket, job);
}

void Jobs::forget(std::uint64_t ticket) {
  std::lock_guard guard(lock_);
  waiting_.erase(ticket);
}

std::uint64_t Jobs::add(Pending pending, platform::Process process,
                        std::optional<std::string> output) {
  std::lock_guard guard(lock_);
  const std::uint64_t ticket = pending.ticket_;
  auto waiting = waiting_.extract(ticket);
  pending.jobs_ = nullptr;
  Entry entry{ticket, std::move(process), std::move(output)};
  if (closed_ || (!waiting.empty() && waiting.mapped().cancelled)) {
    entry.process.kill();
    entry.cancelled = true;
    if (closed_ && entry.output) cut_off_.push_back(*entry.output);
  }
  running_.emplace(pending.job_, std::move(entry));
  return ticket;
}

Jobs::Taken Jobs::take(const std::string& job, std::uint64_t ticket) {
  std::lock_guard guard(lock_);
  auto [first, last] = running_.equal_range(job);
  auto found = std::find_if(first, last,
                            [ticket](const auto& item) { return item.second.ticket == ticket; });
  // Only the run that registered the ticket takes it, exactly once.
  Taken taken{std::move(found->second.process), found->second.cancelled};
  running_.erase(found);
  return taken;
}

void Jobs::cancel(const std::string& job) {
  std::lock_guard guard(lock_);
  auto [first, last] = running_.equal_range(job);
  for (auto it = first; it != last; ++it) {
    it->second.process.kill();
    it->second.cancelled = true;
  }
  for (auto& [ticket, waiting] : waiting_) {
    if (waiting.job == job) waiting.cancelled = true;
  }
}

void Jobs::set_paused(const std::string& job, bool paused) {
  std::lock_guard guard(lock_);
  auto [first, last] = running_.equal_range(job);
  for (auto it = first; it != last; ++it) it->second.process.set_paused(paused);
}

void Jobs::close() {
  std::lock_guard guard(lock_);
  closed_ = true;
  for (auto& [job, entry] : running_) {
    entry.process.kill();
    entry.cancelled = true;
    if (entry.output) cut_off_.push_back(*entry.output);
  }
}

std::vector<std::string> Jobs::cut_off_outputs() {
  std::lock_guard guard(lock_);
  return cut_off_;
}

Result<Json> run_ffmpeg(Jobs::Pending pending, EventSink& events, const std::string& program,
                        const std::vector<std::string>& args) {
  if (!is_engine_program(program)) return Error{"unknown program"};
  if (auto checked = check_protocols(program, args); !checked) return Error{checked.error()};
  auto engine = engine_dir();
  if (!engine) return Error{engine.error()};
  auto path = program_path(engine.value(), program);
  if (!path) return Error{"could not start " + program + ": " + path.error()};
  auto spawned = start_engine(pending.jobs().sandbox(), path.value(), program, args);
  if (!spawned) return Error{"could not start " + program + ": " + spawned.error()};
  // Named references rather than a structured binding: the reader thread's lambda captures one.
  platform::Process& process = spawned.value().process;
  platform::ReadPipe& out = spawned.value().out;
  platform::ReadPipe& err = spawned.value().err;

  // The reader thread starts before the process is registered: when no thread can be made, the
  // process, not yet shared, is ended here and the run fails with the reason.
  std::string err_text;
  std::jthread err_reader;
  try {
    err_reader = std::jthread([&] { err_text = read_stderr_tail(err); });
  } catch (const std::system_error& failure) {
    return Error{"could not start " + program + ": " + failure.what()};
  }

  const std::string job = pending.job();
  Jobs& jobs = pending.jobs();
  const std::uint64_t ticket =
      jobs.add(std::move(pending), std::move(process), written_output(program, args));
  std::string out_text = read_stdout(out, events, job);
  out.close();
  err_reader.join();

  Jobs::Taken taken = jobs.take(job, ticket);
  std::optional<int> code = taken.process.wait();
  Json result;
  result["code"] = code && !taken.cancelled ? Json(*code) : Json(nullptr);
  result["cancelled"] = taken.cancelled;
  result["stdout"] = std::move(out_text);
  result["stderr_tail"] = std::move(err_text);
  return result;
}

void add_runner_commands(CommandTable& table, Jobs& jobs, EventSink& events, RunPaths paths) {
  // The run is noted as asked for when the call is dispatched, before a worker picks it up, so a
  // cancel that follows the call in the page's order is never lost. Its arguments are checked
  // just before, against the paths granted and handed out at the moment of the call.
  table.add(
      {.name = "run_ffmpeg",
       .args = {{"job", ArgType::kText}, {"program", ArgType::kText}, {"args", ArgType::kTextList}},
       .runs = RunsOn::kTask,
       .bind_task = [&jobs, &events, paths](const Json& args) -> TaskBody {
         auto program = args.at("program").get<std::string>();
         auto list = args.at("args").get<std::vector<std::string>>();
         if (auto output = written_output(program, list); output && paths.writable(*output)) {
           paths.writing(*output);
         }
         auto pending =
             std::make_shared<Jobs::Pending>(jobs.expect(args.at("job").get<std::string>()));
         return [pending, &events, program = std::move(program),
                 list = std::move(list)](const Reply& reply) {
           reply(run_ffmpeg(std::move(*pending), events, program, list));
         };
       },
       .check = [paths](const Json& args) -> Status {
         const auto program = args.at("program").get<std::string>();
         if (!is_engine_program(program)) return Error{"unknown program"};
         auto checked =
             check_engine_run(program, args.at("args").get<std::vector<std::string>>(), paths);
         if (!checked) return Error{"could not start " + program + ": " + checked.error()};
         return {};
       }});
  table.add({.name = "cancel_ffmpeg",
             .args = {{"job", ArgType::kText}},
             .runs = RunsOn::kImmediate,
             .handler = [&jobs](const Json& args, const Reply& reply) {
               jobs.cancel(args.at("job").get<std::string>());
               reply(Json(nullptr));
             }});
  for (const auto& [name, paused] : {std::pair{"pause_ffmpeg", true}, {"resume_ffmpeg", false}}) {
    table.add({.name = name,
               .args = {{"job", ArgType::kText}},
               .runs = RunsOn::kImmediate,
               .handler = [&jobs, paused = paused](const Json& args, const Reply& reply) {
                 jobs.set_paused(args.at("job").get<std::string>(), paused);
                 reply(Json(nullptr));
               }});
  }
}

}  // namespace reelwise::ffmpeg
