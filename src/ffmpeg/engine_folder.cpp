/*
 * Locates the engine folder and its staging folder, keeps the version text beside the programs,
 * and sets the final permissions. Sealing has to come after write_version_file: a sealed folder
 * and its files carry no write permission, so on POSIX systems an ordinary user could no longer
 * write the version there.
 */
#include "ffmpeg/engine_folder.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "ffmpeg/install_error.h"
#include "ffmpeg/platform_key.h"
#include "lib/utf8.h"
#include "platform/dirs.h"
#include "platform/path_text.h"

namespace reelwise::ffmpeg {
namespace {

namespace fs = std::filesystem;

fs::path with_extension_added(const fs::path& dir, const char* extension) {
  // The += operator extends the last name, giving "ffmpeg.download" beside "ffmpeg"; the /
  // operator would put a new entry inside the folder instead.
  fs::path result = dir;
  result += extension;
  return result;
}

}  // namespace

Result<fs::path> engine_dir() {
  auto data = platform::app_data_dir();
  if (!data) return Error{data.error()};
  return data.value() / "ffmpeg";
}

fs::path staging_dir_for(const fs::path& engine_dir) {
  return with_extension_added(engine_dir, ".download");
}

Status seal_engine_folder(const fs::path& dir) {
  constexpr fs::perms kReadAndRun = fs::perms::owner_read | fs::perms::owner_exec |
                                    fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec;
  constexpr fs::perms kReadOnly =
      fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  std::error_code failed;
  for (const auto& entry : fs::directory_iterator(dir, failed)) {
    const bool program = std::ranges::any_of(kEnginePrograms, [&](const char* name) {
      return entry.path().filename() == platform::path_of(engine_file_name(name));
    });
    // The first failure ends the work, and entries changed before it keep their new permissions.
    fs::permissions(entry.path(), program ? kReadAndRun : kReadOnly, failed);
    if (failed) return install_file_error(failed.value());
  }
  // If the folder cannot be opened for listing, the loop runs zero times and `failed` keeps the
  // error, which is then returned without touching the folder's own permissions.
  if (!failed) fs::permissions(dir, kReadAndRun, failed);
  if (failed) return install_file_error(failed.value());
  return {};
}

Status write_version_file(const fs::path& dir, const std::string& version) {
  std::ofstream file(dir / kVersionFileName, std::ios::binary | std::ios::trunc);
  if (!file || !file.write(version.data(), static_cast<std::streamsize>(version.size()))) {
    return install_file_error();
  }
  // Closing flushes the buffered text, so a full disk may show only now; the stream is therefore
  // tested once more.
  file.close();
  if (!file) return install_file_error();
  return {};
}

std::optional<std::string> read_version_file(const fs::path& dir) {
  std::ifstream file(dir / kVersionFileName, std::ios::binary);
  if (!file) return std::nullopt;
  std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (file.bad() || !is_valid_utf8(text)) return std::nullopt;
  return text;
}

}  // namespace reelwise::ffmpeg
