#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ffmpeg/argument_check.h"
#include "ffmpeg/engine_sandbox.h"
#include "lib/command_table.h"
#include "lib/event_sink.h"
#include "lib/json.h"
#include "lib/result.h"
#include "platform/process.h"

namespace reelwise::ffmpeg {

// The running engine processes by job id. An entry lives from just after its process started
// until its run takes it back at the end. A cancel ends the process but leaves the entry, so the
// run itself collects the process and reports it cancelled; the window's thread never waits.
class Jobs {
 public:
  // Engine processes run confined where the system allows it unless `sandbox` says otherwise.
  explicit Jobs(EngineSandbox sandbox = EngineSandbox::kWhereAvailable) : sandbox_(sandbox) {}

  EngineSandbox sandbox() const { return sandbox_; }

  // A run that was asked for and has not registered its process yet. A cancel of its job in the
  // meantime is remembered and ends the process the moment it is registered. Dropping it without
  // registering forgets the run.
  class Pending {
   public:
    Pending(Pending&& other) noexcept;
    Pending& operator=(Pending&&) = delete;
    Pending(const Pending&) = delete;
    Pending& operator=(const Pending&) = delete;
    ~Pending();

    const std::string& job() const { return job_; }
    Jobs& jobs() const { return *jobs_; }

   private:
    friend class Jobs;
    Pending(Jobs& jobs, std::uint64_t ticket, std::string job);

    Jobs* jobs_;  // null once registered or moved from
    std::uint64_t ticket_;
    std::string job_;
  };

  // Notes a run asked for under `job`. The host calls it in call order on the thread that
  // receives calls, so a cancel sent after the run was asked for always reaches that run, and
  // never one asked for later under the same id.
  Pending expect(const std::string& job);

  // Registers the started process of a pending run; the ticket returned takes it back. `output`
  // is the file the process writes, if any. When the job was cancelled meanwhile, or the registry
  // is closed, the process is ended at once.
  std::uint64_t add(Pending pending, platform::Process process, std::optional<std::string> output);

  struct Taken {
    platform::Process process;  // still to be waited for
    bool cancelled;             // ended by a cancel or by closing
  };

  // Takes back the entry registered with `ticket` under `job`.
  Taken take(const std::string& job, std::uint64_t ticket);

  // Ends every process under `job`, with everything each one started, without waiting for them.
  // Runs of the job that were asked for and have not registered yet are ended as they register.
  // An unknown id changes nothing.
  void cancel(const std::string& job);

  // Stops every process under `job`, with everything each one started, where it is, or lets them
  // go on. An unknown id changes nothing.
  void set_paused(const std::string& job, bool paused);

  // Ends every registered process, and every one registered from now on, as a cancel does.
  void close();

  // The outputs of the processes that close() ended: conversions cut off half-way.
  std::vector<std::string> cut_off_outputs();

 private:
  struct Entry {
    std::uint64_t ticket;
    platform::Process process;
    std::optional<std::string> output;
    bool cancelled = false;
  };
  struct Waiting {
    std::string job;
    bool cancelled = false;
  };
  void forget(std::uint64_t ticket);

  const EngineSandbox sandbox_;
  std::mutex lock_;
  std::multimap<std::string, Entry> running_;  // guarded by lock_
  std::map<std::uint64_t, Waiting> waiting_;   // by ticket; guarded by lock_
  std::uint64_t next_ticket_ = 0;              // guarded by lock_
  bool closed_ = false;                        // guarded by lock_
  std::vector<std::string> cut_off_;           // guarded by lock_
};

// Runs `program` ("ffmpeg" or "ffprobe") with `args` for the pending run to its end, emitting an
// `ffmpeg-line` event for each line of its standard output. Returns the run result, with keys in
// the order code, cancelled, stdout, stderr_tail, or an error text when nothing ran. An argument
// that names a protocol other than pipe: is refused before anything starts. The process is
// started by start_engine, confined as the registry's sandbox setting says.
Result<Json> run_ffmpeg(Jobs::Pending pending, EventSink& events, const std::string& program,
                        const std::vector<std::string>& args);

// Adds the rows `run_ffmpeg` (a task), `cancel_ffmpeg`, `pause_ffmpeg` and `resume_ffmpeg` (all
// three immediate) to the command table. A `run_ffmpeg` call whose arguments do not pass
// check_engine_run with `paths` is refused before anything starts.
void add_runner_commands(CommandTable& table, Jobs& jobs, EventSink& events, RunPaths paths);

}  // namespace reelwise::ffmpeg
