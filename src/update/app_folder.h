#pragma once

#include <filesystem>
#include <optional>

namespace reelwise::update {

// The program's file name inside the app folder.
#ifdef _WIN32
inline constexpr const char* kProgramFileName = "reelwise.exe";
#else
inline constexpr const char* kProgramFileName = "reelwise";
#endif

// The app folder of `program` when this copy may replace itself: an installed copy (the program
// sits in ".../lib/reelwise/"; on Windows in the per-user install folder "...\Programs\Reelwise\")
// that the package manager does not own (nothing under /usr but /usr/local) and whose folder, and
// the folder holding it, the user can write. Nothing for every other copy, a build folder's among
// them: those are updated some other way.
std::optional<std::filesystem::path> updatable_app_dir(const std::filesystem::path& program);

}  // namespace reelwise::update
