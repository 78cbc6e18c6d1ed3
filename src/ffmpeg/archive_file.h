#pragma once

#include <archive.h>

#include <cstddef>
#include <filesystem>

namespace reelwise::ffmpeg {

// Opens the archive file at `path` for reading. libarchive reads a narrow file name in the
// system's narrow encoding, which on Windows is not UTF-8, so there it gets the UTF-16 name.
inline int open_archive_file(archive* reader, const std::filesystem::path& path,
                             std::size_t block_size) {
#ifdef _WIN32
  return archive_read_open_filename_w(reader, path.c_str(), block_size);
#else
  return archive_read_open_filename(reader, path.c_str(), block_size);
#endif
}

}  // namespace reelwise::ffmpeg
