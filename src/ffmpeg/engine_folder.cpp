#include "ffmpeg/engine_folder.h"

#include <fstream>
#include <iterator>

#include "ffmpeg/install_error.h"
#include "lib/utf8.h"
#include "platform/dirs.h"
#include "platform/files.h"

namespace reelwise::ffmpeg {
namespace {

namespace fs = std::filesystem;

fs::path with_extension_added(const fs::path& dir, const char* extension) {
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

Status make_fresh_dir(const fs::path& dir) {
  std::error_code ignored;
  fs::remove_all(dir, ignored);
  std::error_code failed;
  fs::create_directories(dir, failed);
  if (failed) return install_file_error(failed.value());
  return {};
}

Status write_version_file(const fs::path& dir, const std::string& version) {
  std::ofstream file(dir / kVersionFileName, std::ios::binary | std::ios::trunc);
  if (!file || !file.write(version.data(), static_cast<std::streamsize>(version.size()))) {
    return install_file_error();
  }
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

Status swap_into_place(const fs::path& staging, const fs::path& engine_dir) {
  if (auto moved = platform::move_into_place(staging, engine_dir); !moved) return moved;
  // The staging folder now holds the engine that was replaced, if there was one.
  std::error_code ignored;
  fs::remove_all(staging, ignored);
  return {};
}

}  // namespace reelwise::ffmpeg
