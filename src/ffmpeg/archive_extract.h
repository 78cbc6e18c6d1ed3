#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "install/archive_reader.h"
#include "lib/result.h"

namespace reelwise::ffmpeg {

// ZIP when the address ends in ".zip", in exactly these letters; anything else is tar + xz.
install::ArchiveFormat archive_format_of(std::string_view url);

// The largest file an engine archive may unpack to. Engine programs are far smaller; the cap
// keeps a small archive that unpacks to gigabytes from filling the disk.
inline constexpr std::uint64_t kMaxEngineFileBytes = 512ULL * 1024 * 1024;

// Writes the entries that `files` asks for (file name → entry path) into `destination` under
// their file names, and answers how many were written. An entry path matches a value when,
// with every "\" read as "/", it equals the value or ends with "/" and the value. Only regular
// files are ever written, and only under the names of `files`: symbolic links, hard links and
// the entries' own paths never decide where anything goes. A name that is not a plain file name
// fails before anything is written. An entry larger than `max_file_bytes`, as its header says or
// as it unpacks, fails as soon as that shows. Reading, decompression and write failures fail
// with the reader's or the operating system's text.
Result<std::size_t> extract_engine_files(const std::filesystem::path& archive,
                                         install::ArchiveFormat format,
                                         const std::map<std::string, std::string>& files,
                                         const std::filesystem::path& destination,
                                         std::uint64_t max_file_bytes = kMaxEngineFileBytes);

}  // namespace reelwise::ffmpeg
