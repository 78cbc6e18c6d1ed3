#pragma once

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "lib/event_sink.h"
#include "lib/json.h"
#include "platform/path_text.h"
#include "platform/process.h"

namespace reelwise::testing {

// A fresh folder under the system's temp folder, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The path of `name` inside, as the host's UTF-8 text.
  std::string operator/(const std::string& name) const {
    return platform::path_text(path_ / platform::path_of(name));
  }

 private:
  std::filesystem::path path_;
};

void write_file(const std::filesystem::path& path, const std::string& bytes);

// Runs the command line in Linux's shell, from the Windows suites too (wine starts Linux
// programs); throws std::runtime_error when it fails. Name paths in it with shell_path.
void run_shell(const std::string& command);

// The path as Linux's shell names it: the path itself, or for the Windows suites the Linux path
// that wine maps it to.
std::string shell_path(const std::filesystem::path& path);

// Sets or removes a variable of this process's environment (UTF-8 on both systems).
void set_environment(const std::string& name, const std::string& value);
void unset_environment(const std::string& name);

// The SHA-256 digest of the file's bytes, as 64 lowercase hexadecimal digits. Reads the file
// piece by piece, so a large archive is never held in memory.
std::string sha256_of(const std::filesystem::path& file);

// Everything a child writes to the pipe, read until the child closes it.
std::string read_all(platform::ReadPipe& pipe);

// Points this test process's data folder at a temp folder whose engine folder holds the stand-in
// program under both engine names, and PATH at an empty folder, so nothing else is found.
class StandInEngine {
 public:
  StandInEngine();
  std::filesystem::path engine_dir() const;

 private:
  TempDir data_home_;
  TempDir empty_path_;
};

// Records every event; may be called from any thread.
class RecordingSink : public EventSink {
 public:
  void emit(const std::string& event, Json payload) override;

  std::vector<std::string> lines_of(const std::string& job) const;
  // Waits until `job` has emitted at least `count` lines; false after about ten seconds.
  bool wait_for_lines(const std::string& job, std::size_t count) const;

 private:
  std::vector<std::string> lines_locked(const std::string& job) const;

  mutable std::mutex lock_;
  mutable std::condition_variable changed_;
  std::vector<std::pair<std::string, Json>> events_;  // guarded by lock_
};

// Runs `work` and answers by how many kB the peak resident size of this process rose above its
// resident size before.
long peak_growth_kb(const std::function<void()>& work);

// Whether a process with this id is still running (a zombie counts as ended).
bool process_running(int pid);

// Waits up to about ten seconds for the process to end; false when it is still running.
bool wait_until_ended(int pid);

// Waits up to about ten seconds for a process started as `program` with `marker` among its
// arguments, and answers its id as this process sees it. A confined engine prints only the id
// its own sandbox gives it; this finds the program itself, not bubblewrap around it, which
// carries the same arguments after its own.
std::optional<int> find_process(const std::filesystem::path& program, const std::string& marker);

}  // namespace reelwise::testing
