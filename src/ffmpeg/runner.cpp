#include "ffmpeg/runner.h"

#include <algorithm>
#include <array>
#include <deque>
#include <filesystem>
#include <thread>
#include <utility>

#include "ffmpeg/platform_key.h"
#include "lib/lines.h"
#include "lib/utf8.h"
#include "platform/dirs.h"
#include "platform/files.h"

namespace reelwise::ffmpeg {
namespace {

constexpr std::size_t kReadBuffer = 8192;
constexpr std::size_t kStdoutCap = 65536;
constexpr std::size_t kStderrTailLines = 15;

bool is_engine_program(const std::string& program) {
  return std::ranges::find(kEnginePrograms, program) != std::ranges::end(kEnginePrograms);
}

// The installed engine when there is one, else the program found on this computer.
Result<std::filesystem::path> program_path(const std::filesystem::path& engine_dir,
                                           const std::string& program) {
  auto installed = engine_dir / program;
  if (platform::has_file_info(installed.string())) return installed;
  return platform::search_program(program);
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
  LineSplitter splitter;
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

// All of standard error, or "" when it is not UTF-8. A read error keeps what came before it.
std::string read_stderr(platform::ReadPipe& err) {
  std::string text;
  std::array<char, kReadBuffer> buffer;
  for (std::ptrdiff_t count; (count = err.read(buffer.data(), buffer.size())) > 0;) {
    text.append(buffer.data(), count);
  }
  err.close();
  return is_valid_utf8(text) ? text : std::string();
}

// The last lines of `text`, split as standard output is, joined by "\n".
std::string last_lines(const std::string& text) {
  std::deque<std::string> kept;
  auto keep = [&](std::string_view line) {
    kept.emplace_back(line);
    if (kept.size() > kStderrTailLines) kept.pop_front();
    return true;
  };
  LineSplitter splitter;
  splitter.feed(text, keep);
  splitter.finish(keep);
  std::string tail;
  for (const std::string& line : kept) {
    if (&line != &kept.front()) tail += '\n';
    tail += line;
  }
  return tail;
}

}  // namespace

void Jobs::end(Entry& entry) {
  entry.process.kill();
  entry.process.wait();
}

std::uint64_t Jobs::add(const std::string& job, platform::Process process,
                        std::optional<std::string> output) {
  std::lock_guard guard(lock_);
  const std::uint64_t ticket = next_ticket_++;
  Entry entry{ticket, std::move(process), std::move(output)};
  if (closed_) {
    end(entry);
    if (entry.output) cut_off_.push_back(*entry.output);
  } else {
    running_.emplace(job, std::move(entry));
  }
  return ticket;
}

std::optional<platform::Process> Jobs::take(const std::string& job, std::uint64_t ticket) {
  std::lock_guard guard(lock_);
  auto [first, last] = running_.equal_range(job);
  for (auto it = first; it != last; ++it) {
    if (it->second.ticket != ticket) continue;
    platform::Process process = std::move(it->second.process);
    running_.erase(it);
    return process;
  }
  return std::nullopt;
}

void Jobs::cancel(const std::string& job) {
  std::lock_guard guard(lock_);
  auto [first, last] = running_.equal_range(job);
  for (auto it = first; it != last; ++it) end(it->second);
  running_.erase(first, last);
}

void Jobs::close() {
  std::lock_guard guard(lock_);
  closed_ = true;
  for (auto& [job, entry] : running_) {
    end(entry);
    if (entry.output) cut_off_.push_back(*entry.output);
  }
  running_.clear();
}

std::vector<std::string> Jobs::cut_off_outputs() {
  std::lock_guard guard(lock_);
  return cut_off_;
}

Result<Json> run_ffmpeg(Jobs& jobs, EventSink& events, const std::string& job,
                        const std::string& program, const std::vector<std::string>& args) {
  if (!is_engine_program(program)) return Error{"unknown program"};
  auto engine_dir = platform::engine_dir();
  if (!engine_dir) return Error{engine_dir.error()};
  auto path = program_path(engine_dir.value(), program);
  if (!path) return Error{"could not start " + program + ": " + path.error()};
  auto spawned = platform::spawn(path.value(), args);
  if (!spawned) return Error{"could not start " + program + ": " + spawned.error()};

  auto& [process, out, err] = spawned.value();
  const std::uint64_t ticket = jobs.add(job, std::move(process), written_output(program, args));

  std::string err_text;
  std::string out_text;
  {
    std::jthread err_reader([&] { err_text = read_stderr(err); });
    out_text = read_stdout(out, events, job);
    out.close();
  }

  Json result;
  std::optional<platform::Process> own = jobs.take(job, ticket);
  std::optional<int> code = own ? own->wait() : std::nullopt;
  result["code"] = code ? Json(*code) : Json(nullptr);
  result["cancelled"] = !own.has_value();
  result["stdout"] = std::move(out_text);
  result["stderr_tail"] = last_lines(err_text);
  return result;
}

void add_runner_commands(CommandTable& table, Jobs& jobs, EventSink& events) {
  table.add({"run_ffmpeg",
             {{"job", ArgType::kText}, {"program", ArgType::kText}, {"args", ArgType::kTextList}},
             RunsOn::kTask,
             [&jobs, &events](const Json& args) {
               return run_ffmpeg(jobs, events, args.at("job").get<std::string>(),
                                 args.at("program").get<std::string>(),
                                 args.at("args").get<std::vector<std::string>>());
             }});
  table.add({"cancel_ffmpeg",
             {{"job", ArgType::kText}},
             RunsOn::kImmediate,
             [&jobs](const Json& args) -> Result<Json> {
               jobs.cancel(args.at("job").get<std::string>());
               return Json(nullptr);
             }});
}

}  // namespace reelwise::ffmpeg
