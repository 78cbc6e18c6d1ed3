/*
 * Walks an engine archive once, entry by entry, and copies out just the regular files that the
 * manifest's map asks for. The target path is built from the map's key, while the entry's own path
 * serves only for matching and error texts. The first error ends the walk, and files already
 * written stay in the destination.
 */
#include "ffmpeg/archive_extract.h"

#include <algorithm>

#include "ffmpeg/install_error.h"
#include "install/file_names.h"
#include "platform/path_text.h"

namespace reelwise::ffmpeg {
namespace {

Error unreadable(std::string_view reader_text) {
  if (reader_text.empty()) return Error{"the FFmpeg archive could not be read"};
  return Error{std::string(reader_text)};
}

// The entry's path as written in the archive, "\" read as "/".
std::string with_slashes(std::string path) {
  std::ranges::replace(path, '\\', '/');
  return path;
}

// The character before the match must be "/", so that only whole path parts count: for
// "bin/ffmpeg", the path "build/bin/ffmpeg" matches and "mybin/ffmpeg" does not.
bool path_matches(std::string_view path, std::string_view wanted) {
  if (path == wanted) return true;
  return path.size() > wanted.size() && path.ends_with(wanted) &&
         path[path.size() - wanted.size() - 1] == '/';
}

// The name of the first member of `files` whose entry path matches; null when none does.
const std::string* wanted_name(const std::map<std::string, std::string>& files,
                               std::string_view path) {
  // The map is walked in key order, so when two wanted paths fit the same entry, the name that
  // sorts first gets it.
  for (const auto& [name, wanted] : files) {
    if (path_matches(path, wanted)) return &name;
  }
  return nullptr;
}

Error too_large(const std::string& path, std::uint64_t max_file_bytes) {
  return Error{"the FFmpeg archive holds a file larger than " +
               std::to_string(max_file_bytes / (1024 * 1024)) + " MiB: " + path};
}

}  // namespace

install::ArchiveFormat archive_format_of(std::string_view url) {
  return url.ends_with(".zip") ? install::ArchiveFormat::kZip : install::ArchiveFormat::kTarXz;
}

Result<std::size_t> extract_engine_files(const std::filesystem::path& archive,
                                         install::ArchiveFormat format,
                                         const std::map<std::string, std::string>& files,
                                         const std::filesystem::path& destination,
                                         std::uint64_t max_file_bytes) {
  for (const auto& [name, path] : files) {
    if (!install::is_plain_file_name(name)) {
      return Error{"the FFmpeg manifest names a file that is not a plain file name: \"" + name +
                   "\""};
    }
  }

  auto reader = install::ArchiveReader::open(archive, format, {unreadable, kInstallFileErrors});
  if (!reader) return Error{reader.error()};
  std::size_t written = 0;
  for (;;) {
    auto entry = reader.value().next();
    if (!entry) return Error{entry.error()};
    if (!entry.value()) return written;
    if (entry.value()->kind != install::EntryKind::kFile) continue;
    const std::string path = with_slashes(entry.value()->path);
    const std::string* name = wanted_name(files, path);
    if (!name) continue;
    // An entry whose header gives no size counts as 0 and passes here, so copy_to gets the cap as
    // well and the number of bytes it returns is tested again.
    if (entry.value()->size.value_or(0) > max_file_bytes) return too_large(path, max_file_bytes);
    auto copied = reader.value().copy_to(destination / platform::path_of(*name), max_file_bytes);
    if (!copied) return Error{copied.error()};
    if (copied.value() > max_file_bytes) return too_large(path, max_file_bytes);
    // Counts entries, not distinct names: two entries that match the same name add 2, and an
    // archive without a match answers 0 with no error.
    ++written;
  }
}

}  // namespace reelwise::ffmpeg
