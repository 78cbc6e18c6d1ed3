#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "lib/result.h"

namespace reelwise::update {

// Where an archive member with `path` goes, relative to the folder it is unpacked into: its
// parts, with "." parts and empty ones (from "//") dropped. Nothing when the path is absolute or
// a part is ".." or holds a NUL: such a member could lead outside the folder. Nothing too when a
// part names no file on this system (on Windows, text that is not UTF-8).
std::optional<std::filesystem::path> member_path(std::string_view path);

// Unpacks an update archive (a tar stream compressed with xz holding the app folder's contents)
// into `destination`, an empty folder. The engine installer's rules hold: only folders and
// regular files are created, links and special files are passed over, and the archive is never
// trusted with where things go: an entry path must be relative and every part of it a plain file
// name ("." parts are dropped), or the unpack fails. Files keep their owner's execute bit.
// Reading and decompression failures fail with "the update archive could not be read: " and the
// reader's text, write failures with the system's text or, on a full disk, kUpdateDiskFull.
Status unpack_app_archive(const std::filesystem::path& archive,
                          const std::filesystem::path& destination);

}  // namespace reelwise::update
