#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "lib/result.h"

namespace reelwise::ffmpeg {

// The folder that holds the installed engine programs: "ffmpeg" inside the application's data
// folder. Fails with a text when the user's home is unknown.
Result<std::filesystem::path> engine_dir();

// The file beside the programs that holds the installed engine's version text.
inline constexpr const char* kVersionFileName = "version";

// Where an install is put together: the engine folder's name with ".download" added, beside it.
std::filesystem::path staging_dir_for(const std::filesystem::path& engine_dir);

// Removes whatever an earlier install left in the staging folder, then creates it afresh with
// any missing parents. Fails with the operating system's text, or kDiskFull.
Status make_fresh_dir(const std::filesystem::path& dir);

// Removes the folder and everything in it, as far as it can; a sealed folder is made writable
// again first.
void remove_folder(const std::filesystem::path& dir);

// Makes the finished engine folder read-only for everyone: the programs 0555, the other files
// 0444 and the folder itself 0555, so that nothing the engine writes can replace a program or
// add one. Fails with the operating system's text.
Status seal_engine_folder(const std::filesystem::path& dir);

// Writes `version` into the folder's version file exactly, without a line end.
Status write_version_file(const std::filesystem::path& dir, const std::string& version);

// The version file's text; nothing when it is missing, unreadable or not UTF-8.
std::optional<std::string> read_version_file(const std::filesystem::path& dir);

// Puts the staging folder in the engine folder's place in one step, exchanging the two, so there
// is never a moment without an engine; then removes the engine that was replaced. A failed swap
// leaves both as they were. Fails with the operating system's text.
Status swap_into_place(const std::filesystem::path& staging,
                       const std::filesystem::path& engine_dir);

}  // namespace reelwise::ffmpeg
