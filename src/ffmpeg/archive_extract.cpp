#include "ffmpeg/archive_extract.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <optional>

#include "ffmpeg/archive_file.h"
#include "ffmpeg/install_error.h"
#include "platform/path_rules.h"

namespace reelwise::ffmpeg {
namespace {

constexpr std::size_t kCopyPieceSize = 8 * 1024;
constexpr std::size_t kReadBlockSize = 64 * 1024;

using Reader = std::unique_ptr<archive, decltype(&archive_read_free)>;

Error reader_error(archive* reader) {
  const char* text = archive_error_string(reader);
  return Error{text ? text : "the FFmpeg archive could not be read"};
}

Reader open_reader(ArchiveFormat format) {
  Reader reader(archive_read_new(), &archive_read_free);
  if (format == ArchiveFormat::kZip) {
    archive_read_support_format_zip_seekable(reader.get());
  } else {
    archive_read_support_filter_xz(reader.get());
    archive_read_support_format_tar(reader.get());
  }
  return reader;
}

// The entry's path as written in the archive, "\" read as "/".
std::string entry_path(archive_entry* entry) {
  const char* path = archive_entry_pathname(entry);
  if (!path) path = archive_entry_pathname_utf8(entry);
  std::string text = path ? path : "";
  std::ranges::replace(text, '\\', '/');
  return text;
}

bool path_matches(std::string_view path, std::string_view wanted) {
  if (path == wanted) return true;
  return path.size() > wanted.size() && path.ends_with(wanted) &&
         path[path.size() - wanted.size() - 1] == '/';
}

// The name of the first member of `files` whose entry path matches; null when none does.
const std::string* wanted_name(const std::map<std::string, std::string>& files,
                               std::string_view path) {
  for (const auto& [name, wanted] : files) {
    if (path_matches(path, wanted)) return &name;
  }
  return nullptr;
}

bool is_regular_file(archive_entry* entry) {
  return archive_entry_filetype(entry) == AE_IFREG && archive_entry_hardlink(entry) == nullptr;
}

Error too_large(const std::string& path, std::uint64_t max_file_bytes) {
  return Error{"the FFmpeg archive holds a file larger than " +
               std::to_string(max_file_bytes / (1024 * 1024)) + " MiB: " + path};
}

// Copies the current entry's content into `target`, at most `max_file_bytes` of it. Anything but
// a clean read is fatal: a bad ZIP CRC shows only as a warning at the end of the entry, after its
// data came through.
Status write_entry(archive* reader, const std::string& path, const std::filesystem::path& target,
                   std::uint64_t max_file_bytes) {
  std::ofstream file(target, std::ios::binary | std::ios::trunc);
  if (!file) return install_file_error();
  char piece[kCopyPieceSize];
  std::uint64_t written = 0;
  for (;;) {
    la_ssize_t count = archive_read_data(reader, piece, sizeof piece);
    if (count < 0) return reader_error(reader);
    if (count == 0) break;
    written += static_cast<std::uint64_t>(count);
    if (written > max_file_bytes) return too_large(path, max_file_bytes);
    if (!file.write(piece, count)) return install_file_error();
  }
  file.close();
  if (!file) return install_file_error();
  return {};
}

}  // namespace

ArchiveFormat archive_format_of(std::string_view url) {
  return url.ends_with(".zip") ? ArchiveFormat::kZip : ArchiveFormat::kTarXz;
}

bool is_plain_file_name(std::string_view name) { return platform::is_plain_name(name); }

Result<std::size_t> extract_engine_files(const std::filesystem::path& archive, ArchiveFormat format,
                                         const std::map<std::string, std::string>& files,
                                         const std::filesystem::path& destination,
                                         std::uint64_t max_file_bytes) {
  for (const auto& [name, path] : files) {
    if (!is_plain_file_name(name)) {
      return Error{"the FFmpeg manifest names a file that is not a plain file name: \"" + name +
                   "\""};
    }
  }

  Reader reader = open_reader(format);
  if (open_archive_file(reader.get(), archive, kReadBlockSize) != ARCHIVE_OK) {
    return reader_error(reader.get());
  }
  std::size_t written = 0;
  for (;;) {
    archive_entry* entry = nullptr;
    int status = archive_read_next_header(reader.get(), &entry);
    if (status == ARCHIVE_EOF) break;
    if (status != ARCHIVE_OK) return reader_error(reader.get());
    if (!is_regular_file(entry)) continue;
    const std::string path = entry_path(entry);
    const std::string* name = wanted_name(files, path);
    if (!name) continue;
    if (archive_entry_size_is_set(entry) && archive_entry_size(entry) >= 0 &&
        static_cast<std::uint64_t>(archive_entry_size(entry)) > max_file_bytes) {
      return too_large(path, max_file_bytes);
    }
    if (auto entry_written = write_entry(reader.get(), path, destination / *name, max_file_bytes);
        !entry_written) {
      return Error{entry_written.error()};
    }
    ++written;
  }
  return written;
}

}  // namespace reelwise::ffmpeg
