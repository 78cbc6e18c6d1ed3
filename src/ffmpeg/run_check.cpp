#include "ffmpeg/run_check.h"

#include <thread>

#include "platform/sandbox.h"

namespace reelwise::ffmpeg {
namespace {

// Reads a pipe to its end so the program never blocks on a full one.
void drain(platform::ReadPipe& pipe) {
  char buffer[4096];
  while (pipe.read(buffer, sizeof buffer) > 0) {
  }
}

}  // namespace

bool passes_run_check(const std::filesystem::path& program) {
  // Confined where possible, with no folder it may write: a downloaded program is not trusted yet.
  auto spawned = platform::spawn_confined(program, {"-version"}, {});
  if (!spawned) return false;
  auto& [process, out, err] = spawned.value();
  {
    std::jthread drain_err([&err] { drain(err); });
    drain(out);
  }
  return process.wait() == 0;
}

}  // namespace reelwise::ffmpeg
