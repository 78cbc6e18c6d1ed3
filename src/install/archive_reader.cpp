#include "install/archive_reader.h"

#include <archive.h>
#include <archive_entry.h>

#include <fstream>
#include <utility>

#ifdef _WIN32
#include "platform/wide_text.h"
#endif

namespace reelwise::install {
namespace {

// The archive file is read, and each entry's content copied into its file, in pieces of this
// size: 64 KiB holds several xz blocks' output and ZIP's deflate window, so an engine program
// of tens of MiB takes a few hundred reads and writes, and it is a small, fixed amount of memory
// per install whatever the archive holds.
constexpr std::size_t kPieceSize = 64 * 1024;

EntryKind kind_of(archive_entry* entry) {
  if (archive_entry_hardlink(entry) != nullptr) return EntryKind::kOther;
  switch (archive_entry_filetype(entry)) {
    case AE_IFREG:
      return EntryKind::kFile;
    case AE_IFDIR:
      return EntryKind::kFolder;
    default:
      return EntryKind::kOther;
  }
}

// The entry's path as the host's text. On Windows libarchive keeps names as UTF-16, and its narrow
// forms pass through the ANSI code page, which loses what that cannot hold; on Linux the bytes as
// stored come first, as the file system keeps names.
std::string entry_path(archive_entry* entry) {
#ifdef _WIN32
  const wchar_t* path = archive_entry_pathname_w(entry);
  return path ? platform::to_utf8(path) : "";
#else
  const char* path = archive_entry_pathname(entry);
  if (!path) path = archive_entry_pathname_utf8(entry);
  return path ? path : "";
#endif
}

std::optional<std::uint64_t> size_of(archive_entry* entry) {
  if (!archive_entry_size_is_set(entry) || archive_entry_size(entry) < 0) return std::nullopt;
  return static_cast<std::uint64_t>(archive_entry_size(entry));
}

}  // namespace

void ArchiveReader::Deleter::operator()(archive* reader) const { archive_read_free(reader); }

ArchiveReader::ArchiveReader(std::unique_ptr<archive, Deleter> reader, ArchiveErrors errors)
    : reader_(std::move(reader)), errors_(errors), piece_(kPieceSize) {}

ArchiveReader::ArchiveReader(ArchiveReader&&) noexcept = default;

ArchiveReader::~ArchiveReader() = default;

Result<ArchiveReader> ArchiveReader::open(const std::filesystem::path& file, ArchiveFormat format,
                                          ArchiveErrors errors) {
  ArchiveReader reader(std::unique_ptr<archive, Deleter>(archive_read_new()), errors);
  archive* handle = reader.reader_.get();
  if (format == ArchiveFormat::kZip) {
    archive_read_support_format_zip_seekable(handle);
  } else {
    archive_read_support_filter_xz(handle);
    archive_read_support_format_tar(handle);
  }
  // libarchive reads a narrow file name in the system's narrow encoding, which on Windows is not
  // UTF-8, so there it gets the UTF-16 name.
#ifdef _WIN32
  const int opened = archive_read_open_filename_w(handle, file.c_str(), kPieceSize);
#else
  const int opened = archive_read_open_filename(handle, file.c_str(), kPieceSize);
#endif
  if (opened != ARCHIVE_OK) {
    return reader.reader_error();
  }
  return reader;
}

Error ArchiveReader::reader_error() {
  const char* text = archive_error_string(reader_.get());
  return errors_.unreadable(text ? text : "");
}

Result<std::optional<ArchiveEntry>> ArchiveReader::next() {
  archive_entry* entry = nullptr;
  const int status = archive_read_next_header(reader_.get(), &entry);
  if (status == ARCHIVE_EOF) return std::optional<ArchiveEntry>();
  if (status != ARCHIVE_OK) return reader_error();
  return std::optional<ArchiveEntry>(
      ArchiveEntry{.path = entry_path(entry),
                   .kind = kind_of(entry),
                   .size = size_of(entry),
                   .executable = (archive_entry_perm(entry) & 0100) != 0});
}

Result<std::uint64_t> ArchiveReader::copy_to(const std::filesystem::path& target,
                                             std::uint64_t max_bytes) {
  std::ofstream file(target, std::ios::binary | std::ios::trunc);
  if (!file) return errors_.files.of();
  std::uint64_t written = 0;
  for (;;) {
    const la_ssize_t count = archive_read_data(reader_.get(), piece_.data(), piece_.size());
    if (count < 0) return reader_error();
    if (count == 0) break;
    written += static_cast<std::uint64_t>(count);
    if (written > max_bytes) return written;
    if (!file.write(piece_.data(), count)) return errors_.files.of();
  }
  file.close();
  if (!file) return errors_.files.of();
  return written;
}

}  // namespace reelwise::install
