#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "lib/command_table.h"
#include "lib/event_sink.h"
#include "lib/json.h"
#include "lib/result.h"
#include "platform/process.h"

namespace reelwise::ffmpeg {

// The running engine processes by job id. An entry lives from just after its process started
// until its run takes it back at the end or a cancel takes it out; never both.
class Jobs {
 public:
  // Registers a started process; the ticket returned takes it back. `output` is the file the
  // process writes, if any. An id already in use gets a second entry beside the first;
  // cancelling the id ends both. Once the registry is closed the process is ended at once
  // instead, and taking it back finds nothing, as after a cancel.
  std::uint64_t add(const std::string& job, platform::Process process,
                    std::optional<std::string> output);

  // Takes back the entry registered with `ticket` under `job`; nothing when a cancel already
  // took it.
  std::optional<platform::Process> take(const std::string& job, std::uint64_t ticket);

  // Ends every process under `job` and waits for each, holding the lock meanwhile, so no
  // process of the job is left when this returns. An unknown id changes nothing.
  void cancel(const std::string& job);

  // Ends every registered process, and every one registered from now on, as a cancel does.
  void close();

  // The outputs of the processes that close() ended: conversions cut off half-way.
  std::vector<std::string> cut_off_outputs();

 private:
  struct Entry {
    std::uint64_t ticket;
    platform::Process process;
    std::optional<std::string> output;
  };
  void end(Entry& entry);

  std::mutex lock_;
  std::multimap<std::string, Entry> running_;  // guarded by lock_
  std::uint64_t next_ticket_ = 0;              // guarded by lock_
  bool closed_ = false;                        // guarded by lock_
  std::vector<std::string> cut_off_;           // guarded by lock_
};

// Runs `program` ("ffmpeg" or "ffprobe") with `args` under `job` to its end, emitting an
// `ffmpeg-line` event for each line of its standard output. Returns the run result, with keys
// in the order code, cancelled, stdout, stderr_tail, or an error text when nothing ran.
Result<Json> run_ffmpeg(Jobs& jobs, EventSink& events, const std::string& job,
                        const std::string& program, const std::vector<std::string>& args);

// Adds the rows `run_ffmpeg` (a task) and `cancel_ffmpeg` (immediate) to the command table.
void add_runner_commands(CommandTable& table, Jobs& jobs, EventSink& events);

}  // namespace reelwise::ffmpeg
