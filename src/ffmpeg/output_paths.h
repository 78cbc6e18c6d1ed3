#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "lib/command_table.h"
#include "lib/result.h"
#include "platform/files.h"

namespace reelwise::ffmpeg {

// The output paths handed out since the host started. Only these can be discarded, each once,
// so a request can never delete an arbitrary file.
class Outputs {
 public:
  // A path in `dir` named `base` + "." + `ext`, or `base` + " (n)." + `ext` with the smallest
  // n = 1, 2, ... when that name is taken by a file or folder, or was handed out before and not
  // discarded since. Nothing is created on disk; the
  // path is remembered as handed out, with the identity of the folder it is in. Bytes of it that
  // are not UTF-8 come back as U+FFFD. Refuses a `dir` that is not a full path, and a `base` or
  // `ext` that would name anything but a file directly inside `dir`.
  Result<std::string> unique_path(const std::string& dir, const std::string& base,
                                  const std::string& ext);

  // Forgets `path` and deletes its file when it was handed out and not yet discarded; otherwise
  // does nothing. `path` may be spelled differently from the path handed out (an extra "/" or
  // "." component). The file deleted is the name handed out, inside the very folder it was
  // handed out in: when that folder was replaced since (moved, swapped for a link, or not there
  // at the hand-out), nothing is deleted. A failed deletion is ignored.
  void discard(const std::string& path);

  // Gives the output `path` the modification time of `source`. Refuses a path that was not handed
  // out, or was discarded since, so no other file's date can be changed.
  Status keep_date(const std::string& source, const std::string& path);

 private:
  struct HandedOut {
    std::string dir;
    std::string name;
    std::optional<platform::FolderId> folder;  // nothing when `dir` was no folder at the hand-out
  };

  std::mutex lock_;
  std::map<std::string, HandedOut>
      handed_out_;  // path key -> what was handed out; guarded by lock_
};

// Adds the rows `unique_path`, `discard_output` and `keep_file_date` (all immediate) to the command
// table.
void add_output_commands(CommandTable& table, Outputs& outputs);

}  // namespace reelwise::ffmpeg
