#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "lib/result.h"
#include "platform/process.h"

namespace reelwise::platform {

// Whether processes can be confined with bubblewrap here: the program is installed and the
// system lets a process make a new user namespace, which some systems turn off. Without either,
// a sandboxed web process could not start at all. Found out once, by a short-lived child
// process, and remembered; callers on other threads wait for the first answer.
bool sandbox_available();

// Where a confined process may write: in the `writable` folders and below them, except in the
// `read_only` ones, which stay read-only even inside a writable folder. Folders that do not exist
// are left out.
struct WriteGrants {
  std::vector<std::filesystem::path> writable{};
  std::vector<std::filesystem::path> read_only{};
};

// Starts `program` as spawn() does, confined where sandbox_available() says bubblewrap works
// (asked once per process): no network, no capabilities, the whole file system read-only but for
// the grants, its own process and device views (the GPU devices hardware encoders use are kept).
// Ending, pausing or resuming the process does the same to the confined program, and its exit
// code comes through; one ended by signal N reports 128 + N, as a shell does. Where bubblewrap is
// not usable, the program runs unconfined, exactly as spawn() runs it.
Result<Spawned> spawn_confined(const std::filesystem::path& program,
                               const std::vector<std::string>& args, const WriteGrants& grants);

}  // namespace reelwise::platform
