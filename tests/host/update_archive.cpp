/*
 * Streams test entries through libarchive into an xz-compressed tar on disk, header first and then
 * bytes, and turns a failure to open or close the archive into an exception. The writer and each
 * entry sit in a unique_ptr, so a throw still frees them.
 */
#include "update_archive.h"

#include <archive.h>
#include <archive_entry.h>

#include <memory>
#include <stdexcept>

namespace reelwise::testing {

void write_tar_xz(const std::filesystem::path& path, const std::vector<ArchiveEntry>& entries) {
  std::unique_ptr<archive, decltype(&archive_write_free)> writer(archive_write_new(),
                                                                 &archive_write_free);
  archive_write_add_filter_xz(writer.get());
  archive_write_set_format_pax_restricted(writer.get());
#ifdef _WIN32
  const int opened = archive_write_open_filename_w(writer.get(), path.c_str());
#else
  const int opened = archive_write_open_filename(writer.get(), path.c_str());
#endif
  if (opened != ARCHIVE_OK) {
    throw std::runtime_error(archive_error_string(writer.get()));
  }
  for (const auto& item : entries) {
    std::unique_ptr<archive_entry, decltype(&archive_entry_free)> entry(archive_entry_new(),
                                                                        &archive_entry_free);
    archive_entry_set_pathname(entry.get(), item.path.c_str());
    if (item.link) {
      archive_entry_set_filetype(entry.get(), AE_IFLNK);
      archive_entry_set_symlink(entry.get(), item.bytes.c_str());
      archive_entry_set_perm(entry.get(), 0777);
    } else {
      archive_entry_set_filetype(entry.get(), AE_IFREG);
      // The size goes into the tar header ahead of the bytes, so it has to be set before the
      // header is written.
      archive_entry_set_size(entry.get(), static_cast<la_int64_t>(item.bytes.size()));
      archive_entry_set_perm(entry.get(), item.executable ? 0755 : 0644);
    }
    archive_write_header(writer.get(), entry.get());
    if (!item.link) archive_write_data(writer.get(), item.bytes.data(), item.bytes.size());
  }
  // Closing flushes the compressor and writes the end of the archive, so late write errors show up
  // here; freeing alone would give no chance to report them.
  if (archive_write_close(writer.get()) != ARCHIVE_OK) {
    throw std::runtime_error(archive_error_string(writer.get()));
  }
}

}  // namespace reelwise::testing
