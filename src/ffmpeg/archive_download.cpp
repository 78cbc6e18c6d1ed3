/*
 * Downloads one engine archive to disk with its digest check, and turns the stream of pieces into
 * sparser progress reports. The callbacks share three local counters by reference, so they are
 * valid only during the download_file call.
 */
#include "ffmpeg/archive_download.h"

#include "ffmpeg/install_error.h"
#include "install/download.h"
#include "install/sha256_check.h"

namespace reelwise::ffmpeg {

// With a step of 524288 bytes, exactly 524288 new bytes give no report and 524289 do. The
// subtraction cannot wrap as long as `last_reported` is an earlier value of `received`.
bool progress_due(std::uint64_t received, std::uint64_t last_reported, std::uint64_t total) {
  return received - last_reported > kProgressStep || received == total;
}

Result<std::uint64_t> download_archive(net::HttpClient& client, const EngineArchive& archive,
                                       const std::filesystem::path& destination,
                                       const ProgressSink& progress) {
  std::uint64_t total = 0;
  std::uint64_t received = 0;
  std::uint64_t last_reported = 0;
  install::DownloadProgress reports{
      .start = [&total](std::uint64_t announced) { total = announced; },
      .piece =
          [&](std::uint64_t bytes) {
            received += bytes;
            if (progress_due(received, last_reported, total)) {
              progress({.received = received, .total = total, .step = kStepDownload});
              last_reported = received;
            }
          }};
  return install::download_file(client, archive.url, destination,
                                install::sha256_check(archive.sha256, archive.url), reports,
                                kInstallFileErrors);
}

}  // namespace reelwise::ffmpeg
