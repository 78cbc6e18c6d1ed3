#include "update/archive_unpack.h"

#include <archive.h>
#include <archive_entry.h>

#include <fstream>
#include <memory>
#include <string>
#include <system_error>

#include "ffmpeg/archive_extract.h"
#include "ffmpeg/archive_file.h"
#include "platform/os_error.h"
#include "platform/path_rules.h"

namespace reelwise::update {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kCopyPieceSize = 64 * 1024;
constexpr std::size_t kReadBlockSize = 64 * 1024;

using Reader = std::unique_ptr<archive, decltype(&archive_read_free)>;

Error reader_error(archive* reader) {
  const char* text = archive_error_string(reader);
  return Error{std::string("the update archive could not be read: ") +
               (text ? text : "unknown error")};
}

Status write_file(archive* reader, const fs::path& target, bool executable) {
  {
    std::ofstream file(target, std::ios::binary | std::ios::trunc);
    if (!file) return platform::os_error();
    char piece[kCopyPieceSize];
    for (;;) {
      la_ssize_t count = archive_read_data(reader, piece, sizeof piece);
      if (count < 0) return reader_error(reader);
      if (count == 0) break;
      if (!file.write(piece, count)) return platform::os_error();
    }
    file.close();
    if (!file) return platform::os_error();
  }
  auto mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
              fs::perms::others_read;
  if (executable) mode |= fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  std::error_code failed;
  fs::permissions(target, mode, failed);
  if (failed) return Error{failed.message()};
  return {};
}

}  // namespace

std::optional<fs::path> member_path(std::string_view path) {
  if (path.starts_with('/') || platform::is_full_path(path)) return std::nullopt;
  fs::path relative;
  while (!path.empty()) {
    const std::size_t end = path.find('/');
    const std::string_view part = path.substr(0, end);
    path = end == std::string_view::npos ? std::string_view() : path.substr(end + 1);
    if (part.empty() || part == ".") continue;
    if (!ffmpeg::is_plain_file_name(part)) return std::nullopt;
    relative /= part;
  }
  return relative;
}

Status unpack_app_archive(const fs::path& archive_path, const fs::path& destination) {
  Reader reader(archive_read_new(), &archive_read_free);
  archive_read_support_filter_xz(reader.get());
  archive_read_support_format_tar(reader.get());
  if (ffmpeg::open_archive_file(reader.get(), archive_path, kReadBlockSize) != ARCHIVE_OK) {
    return reader_error(reader.get());
  }
  for (;;) {
    archive_entry* entry = nullptr;
    int status = archive_read_next_header(reader.get(), &entry);
    if (status == ARCHIVE_EOF) return {};
    if (status != ARCHIVE_OK) return reader_error(reader.get());

    const char* name = archive_entry_pathname(entry);
    auto relative = member_path(name ? name : "");
    if (!relative) {
      return Error{std::string("the update archive holds a path outside its folder: ") +
                   (name ? name : "")};
    }
    const auto type = archive_entry_filetype(entry);
    const bool regular = type == AE_IFREG && archive_entry_hardlink(entry) == nullptr;
    if (type != AE_IFDIR && !regular) continue;

    const fs::path target = destination / *relative;
    std::error_code failed;
    fs::create_directories(regular ? target.parent_path() : target, failed);
    if (failed) return Error{failed.message()};
    if (!regular) continue;
    const bool executable = (archive_entry_perm(entry) & 0100) != 0;
    if (auto written = write_file(reader.get(), target, executable); !written) return written;
  }
}

}  // namespace reelwise::update
