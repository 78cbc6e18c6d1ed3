#pragma once

#include <map>
#include <mutex>
#include <string>

#include "lib/command_table.h"

namespace reelwise::ffmpeg {

// The output paths handed out since the host started. Only these can be discarded, each once,
// so a request can never delete an arbitrary file.
class Outputs {
 public:
  // A path in `dir` named `base` + "." + `ext`, or `base` + " (n)." + `ext` with the smallest
  // n = 1, 2, ... when that name is taken by a file or folder. Nothing is created on disk; the
  // path is remembered as handed out. Bytes of it that are not UTF-8 come back as U+FFFD.
  std::string unique_path(const std::string& dir, const std::string& base, const std::string& ext);

  // Forgets `path` and deletes its file when it was handed out and not yet discarded; otherwise
  // does nothing. `path` may be spelled differently from the path handed out (an extra "/" or
  // "." component); the file deleted is the one handed out. A failed deletion is ignored.
  void discard(const std::string& path);

 private:
  std::mutex lock_;
  std::map<std::string, std::string> handed_out_;  // path key -> path; guarded by lock_
};

// Adds the rows `unique_path` and `discard_output` (both immediate) to the command table.
void add_output_commands(CommandTable& table, Outputs& outputs);

}  // namespace reelwise::ffmpeg
