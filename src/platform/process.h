#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "lib/result.h"

namespace reelwise::platform {

// The reading end of a child's output pipe. Move-only; closes itself.
class ReadPipe {
 public:
#ifdef _WIN32
  explicit ReadPipe(void* handle) : handle_(handle) {}
#else
  explicit ReadPipe(int fd) : fd_(fd) {}
#endif
  ReadPipe(ReadPipe&& other) noexcept;
  ReadPipe& operator=(ReadPipe&& other) noexcept;
  ReadPipe(const ReadPipe&) = delete;
  ReadPipe& operator=(const ReadPipe&) = delete;
  ~ReadPipe();

  // Reads up to `size` bytes: the count read, 0 at the end of the stream, -1 on a read error.
  std::ptrdiff_t read(char* buffer, std::size_t size);
  void close();

 private:
#ifdef _WIN32
  void* handle_;  // the pipe's HANDLE; null once closed
#else
  int fd_;
#endif
};

// A started child process that has to be waited for. Move-only; dropping one that was not waited
// for ends it and waits, so no process outlives its owner unnoticed.
class Process {
 public:
#ifdef _WIN32
  // The process, and the job object that holds it and everything it starts.
  Process(int id, void* process, void* job) : id_(id), process_(process), job_(job) {}
#else
  explicit Process(int id) : id_(id) {}
#endif
  Process(Process&& other) noexcept;
  Process& operator=(Process&& other) noexcept;
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  ~Process();

  int id() const { return id_; }

  // Ends the process at once, together with every process of its group (all that it started and
  // that stayed in the group). A process that has already ended counts as ended. Does not wait.
  void kill();

  // Stops the process and its group where they are (paused) or lets them go on. A stopped process
  // can still be ended with kill().
  void set_paused(bool paused);

  // Waits, with no time limit, for the process to end. Its exit code, or -N when signal N ended
  // it; nothing when the status cannot be read. On Windows the exit code is read as a signed
  // 32-bit number, and a process ended by kill() exits with 1.
  std::optional<int> wait();

 private:
  int id_;  // -1 once waited for or moved from
#ifdef _WIN32
  void* process_;  // HANDLEs; null once waited for or moved from
  void* job_;
#endif
};

struct Spawned {
  Process process;
  ReadPipe out;
  ReadPipe err;
};

// Starts `program` with `args`, each passed as one argument, unchanged, as the leader of a new
// process group. Standard input is the null device; standard output and standard error are new
// pipes; no other open file reaches the child; environment and working folder are the host's. The
// child is killed when the thread that started it ends, so keep that thread alive until the process
// has been waited for. On Windows the group is a job object that ends with the host, the command
// line is quoted for the child's C runtime, and the child gets no console window. Fails with the
// system's reason.
Result<Spawned> spawn(const std::filesystem::path& program, const std::vector<std::string>& args);

// Finds a program given by bare name on this computer the way a shell would, except that the
// current folder is never searched: the host's own folder first, then each absolute folder on
// PATH in order. Fails with the system's file-not-found text.
Result<std::filesystem::path> search_program(const std::string& name);

}  // namespace reelwise::platform
