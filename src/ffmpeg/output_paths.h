#pragma once

#include <compare>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <tuple>

#include "lib/command_table.h"
#include "lib/result.h"
#include "platform/files.h"

namespace reelwise::ffmpeg {

// The output paths handed out since the host started. Only these can be discarded, each once,
// so a request can never delete an arbitrary file; and only these can an engine run write.
class Outputs {
 public:
  // A path in `dir` named `base` + "." + `ext`, or `base` + " (n)." + `ext` with the smallest
  // n = 1, 2, ... when that name is taken by a file or folder, or was handed out before in the
  // same folder and not discarded since (on Windows in any letter case, as its file systems
  // compare names). The folder is known by its identity on disk, so a folder reached through a
  // link or spelled another way never gets the same name twice. Where the folder allows it, the
  // name is reserved on disk by creating it as an empty file, in one step that fails when another
  // program has just made it (the engine, run with "-y", then writes over the empty file); where
  // it does not, the name is handed out all the same. Bytes of it that are not UTF-8 come back as
  // U+FFFD. Refuses a `dir` that is not a full path, and a `base` or `ext` that would name
  // anything but a file directly inside `dir`.
  Result<std::string> unique_path(const std::string& dir, const std::string& base,
                                  const std::string& ext);

  // Forgets `path` and deletes its file when it was handed out and not yet discarded; otherwise
  // does nothing. `path` may be spelled differently from the path handed out (an extra "/" or
  // "." component). The file deleted is the name handed out, inside the very folder it was
  // handed out in: when that folder was replaced since (moved, swapped for a link, or not there
  // at the hand-out), nothing is deleted. A failed deletion is ignored.
  void discard(const std::string& path);

  // Whether `path` was handed out and not discarded since, spelled as handed out or with extra
  // "/" or "." components, and its folder is still the one it was handed out in.
  bool handed_out(const std::string& path) const;

  // Notes that an engine run writes `path` from now on.
  void mark_written(const std::string& path);

  // Discards every path handed out that no run was ever asked to write: when the host closes,
  // the empty files that only reserved names go, and every output an engine wrote stays.
  void discard_unwritten();

  // Gives the output `path` the modification time of `source`. Refuses a path that was not handed
  // out, or was discarded since, so no other file's date can be changed.
  Status keep_date(const std::string& source, const std::string& path);

 private:
  struct HandedOut {
    std::string dir;
    std::string name;
    std::optional<platform::FolderId> folder;  // nothing when `dir` was no folder at the hand-out
    bool written = false;
  };
  // A name handed out inside a folder known by its identity.
  struct FolderName {
    platform::FolderId folder;
    std::string name;  // folded where letter case does not tell names apart
    auto operator<=>(const FolderName& other) const {
      return std::tie(folder.device, folder.inode, name) <=>
             std::tie(other.folder.device, other.folder.inode, other.name);
    }
    bool operator==(const FolderName&) const = default;
  };

  static FolderName reservation(const platform::FolderId& folder, const std::string& name);
  bool reserve(const std::string& dir, const std::optional<platform::FolderId>& folder,
               const std::string& name);                          // with lock_ held
  void forget(std::map<std::string, HandedOut>::iterator entry);  // with lock_ held

  mutable std::mutex lock_;
  std::map<std::string, HandedOut>
      handed_out_;                 // path key -> what was handed out; guarded by lock_
  std::set<FolderName> reserved_;  // the names of handed_out_ with a folder; guarded by lock_
};

// Adds the rows `unique_path` and `discard_output` (both immediate) to the command table.
void add_output_commands(CommandTable& table, Outputs& outputs);

}  // namespace reelwise::ffmpeg
