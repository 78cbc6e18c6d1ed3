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

// Makes the finished engine folder read-only for everyone: the programs 0555, the other files
// 0444 and the folder itself 0555, so that nothing the engine writes can replace a program or
// add one. Fails with the operating system's text.
Status seal_engine_folder(const std::filesystem::path& dir);

// Writes `version` into the folder's version file exactly, without a line end.
Status write_version_file(const std::filesystem::path& dir, const std::string& version);

// The version file's text; nothing when it is missing, unreadable or not UTF-8.
std::optional<std::string> read_version_file(const std::filesystem::path& dir);

}  // namespace reelwise::ffmpeg
