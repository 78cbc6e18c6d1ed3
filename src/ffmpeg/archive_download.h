#pragma once

#include <cstdint>
#include <filesystem>

#include "ffmpeg/engine_manifest.h"
#include "ffmpeg/install_progress.h"
#include "lib/result.h"
#include "net/http_client.h"

namespace reelwise::ffmpeg {

// Received bytes between two progress reports, at most; a report goes out once more than this
// has arrived since the last one.
inline constexpr std::uint64_t kProgressStep = 512 * 1024;

// Whether a download progress report is due after a piece arrived: more than kProgressStep bytes
// since the last report, or the announced size reached.
bool progress_due(std::uint64_t received, std::uint64_t last_reported, std::uint64_t total);

// Streams the archive into `destination` (created or truncated once the server answered),
// hashing every piece as it is written, so the archive is never held in memory. Reports
// "download" progress as progress_due says. Fails with the client's text, the operating system's
// text for the file, or "checksum mismatch for URL" when the digest differs from the manifest's.
Result<std::uint64_t> download_archive(net::HttpClient& client, const EngineArchive& archive,
                                       const std::filesystem::path& destination,
                                       const ProgressSink& progress);

}  // namespace reelwise::ffmpeg
