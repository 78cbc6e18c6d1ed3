#pragma once

#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "install/file_errors.h"
#include "lib/result.h"

struct archive;

namespace reelwise::install {

enum class ArchiveFormat {
  kZip,    // read through its central directory, every entry's CRC-32 checked
  kTarXz,  // a tar stream compressed with xz
};

enum class EntryKind {
  kFile,    // a regular file; a hard link is not one
  kFolder,  // a folder
  kOther,   // a symbolic or hard link, a device, a pipe: never written
};

struct ArchiveEntry {
  std::string path;  // as the archive writes it
  EntryKind kind;
  std::optional<std::uint64_t> size;  // as the entry's header announces it, when it does
  bool executable;                    // the owner's execute bit
};

// How a caller words what goes wrong while its archive is read.
struct ArchiveErrors {
  // The reader failed (a damaged, unsupported or truncated archive, a decompression error, a bad
  // CRC): `reader_text` is the reader's own text, empty when it gave none.
  Error (*unreadable)(std::string_view reader_text);
  FileErrors files;  // writing an entry's file failed
};

// Reads an archive file entry by entry, in archive order (ZIP: central-directory order; tar:
// stream order), and copies the entries the caller wants into files it names. The archive never
// decides where anything is written.
class ArchiveReader {
 public:
  static Result<ArchiveReader> open(const std::filesystem::path& file, ArchiveFormat format,
                                    ArchiveErrors errors);

  ArchiveReader(ArchiveReader&&) noexcept;
  ArchiveReader& operator=(ArchiveReader&&) = delete;
  ArchiveReader(const ArchiveReader&) = delete;
  ArchiveReader& operator=(const ArchiveReader&) = delete;
  ~ArchiveReader();

  // The next entry; nothing after the last one.
  Result<std::optional<ArchiveEntry>> next();

  // Copies the content of the entry next() answered last into the file `target` (created or
  // truncated), and answers how many bytes it wrote. It stops as soon as more than `max_bytes`
  // came, and then answers that count, above `max_bytes`. Anything but a clean read fails: a bad
  // ZIP CRC shows only as a warning at the end of the entry, after its data came through.
  Result<std::uint64_t> copy_to(
      const std::filesystem::path& target,
      std::uint64_t max_bytes = std::numeric_limits<std::uint64_t>::max());

 private:
  struct Deleter {
    void operator()(archive* reader) const;
  };
  ArchiveReader(std::unique_ptr<archive, Deleter> reader, ArchiveErrors errors);
  Error reader_error();

  std::unique_ptr<archive, Deleter> reader_;
  ArchiveErrors errors_;
  std::vector<char> piece_;  // one piece of an entry on its way into its file
};

}  // namespace reelwise::install
