/*
 * Unpacks a compressed tar archive one member at a time. The reader yields an entry, member_path
 * turns its stored path into a relative one, and only then are folders made, contents copied and
 * the mode set. A failure returns at once and leaves in place what was already written.
 */
#include "update/archive_unpack.h"

#include <string>
#include <system_error>

#include "install/archive_reader.h"
#include "install/file_names.h"
#include "platform/path_rules.h"
#include "platform/path_text.h"
#include "update/update_error.h"

namespace reelwise::update {
namespace {

namespace fs = std::filesystem;

Error unreadable(std::string_view reader_text) {
  return Error{"the update archive could not be read: " +
               std::string(reader_text.empty() ? "unknown error" : reader_text)};
}

Status set_mode(const fs::path& file, bool executable) {
  // On Linux this gives 0644, or 0755 for an executable, and replaces the mode the file was
  // created with.
  auto mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
              fs::perms::others_read;
  if (executable) mode |= fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  std::error_code failed;
  fs::permissions(file, mode, failed);
  if (failed) return Error{failed.message()};
  return {};
}

}  // namespace

// For example "./lib//a.so" becomes "lib/a.so", and "lib/../a.so" gives nothing.
std::optional<fs::path> member_path(std::string_view path) {
  if (path.starts_with('/') || platform::is_full_path(path)) return std::nullopt;
  fs::path relative;
  while (!path.empty()) {
    const std::size_t end = path.find('/');
    const std::string_view part = path.substr(0, end);
    // The last part needs its own case: npos + 1 wraps to 0, which would start the same text over
    // without end.
    path = end == std::string_view::npos ? std::string_view() : path.substr(end + 1);
    if (part.empty() || part == ".") continue;
    if (!install::is_plain_file_name(part)) return std::nullopt;
    const fs::path name = platform::path_of(part);
    if (name.empty()) return std::nullopt;
    relative /= name;
  }
  return relative;
}

Status unpack_app_archive(const fs::path& archive_path, const fs::path& destination) {
  auto reader = install::ArchiveReader::open(archive_path, install::ArchiveFormat::kTarXz,
                                             {unreadable, kUpdateFileErrors});
  if (!reader) return Error{reader.error()};
  for (;;) {
    auto entry = reader.value().next();
    if (!entry) return Error{entry.error()};
    // No entry means the end of the archive, the only way to succeed.
    if (!entry.value()) return {};
    const install::ArchiveEntry& found = *entry.value();
    auto relative = member_path(found.path);
    if (!relative) {
      return Error{"the update archive holds a path outside its folder: " + found.path};
    }
    // The path was checked before this, so even a skipped link fails the unpack when its path is
    // refused.
    if (found.kind == install::EntryKind::kOther) continue;
    const bool regular = found.kind == install::EntryKind::kFile;

    const fs::path target = destination / *relative;
    std::error_code failed;
    // An archive may list a file without listing its folder first, so the parents are made here;
    // folders that already exist are no error.
    fs::create_directories(regular ? target.parent_path() : target, failed);
    if (failed) return kUpdateFileErrors.of(failed.value());
    if (!regular) continue;
    if (auto copied = reader.value().copy_to(target); !copied) return Error{copied.error()};
    if (auto moded = set_mode(target, found.executable); !moded) return moded;
  }
}

}  // namespace reelwise::update
