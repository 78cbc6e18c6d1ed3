/*
 * Streams one HTTP body into a file through two callbacks the client drives, then closes the file
 * and lets the check judge the whole.
 */
#include "install/download.h"

#include <fstream>

namespace reelwise::install {

Result<std::uint64_t> download_file(net::HttpClient& client, const std::string& url,
                                    const std::filesystem::path& destination,
                                    const PieceCheck& check, const DownloadProgress& progress,
                                    const FileErrors& errors, const net::RequestOptions& options) {
  std::ofstream file;
  std::uint64_t received = 0;
  net::BodyReceiver receiver{
      .start = [&](const net::ResponseHead& head) -> Status {
        // Opening waits for the response head, so a request that fails before it leaves an
        // existing file untouched.
        file.open(destination, std::ios::binary | std::ios::trunc);
        if (!file) return errors.of();
        if (progress.start) progress.start(head.announced_size);
        return {};
      },
      .piece = [&](std::string_view piece) -> Status {
        check.add(piece);
        if (!file.write(piece.data(), static_cast<std::streamsize>(piece.size()))) {
          return errors.of();
        }
        received += piece.size();
        if (progress.piece) progress.piece(piece.size());
        return {};
      }};
  auto head = client.get(url, receiver, options);
  if (!head) return Error{head.error()};
  // Closing flushes what the stream still buffers, so a write that fails only now, as on a full
  // disk, is reported before the check's verdict.
  file.close();
  if (!file) return errors.of();
  if (progress.arrived) progress.arrived();
  if (auto verified = check.verify(); !verified) return Error{verified.error()};
  return received;
}

}  // namespace reelwise::install
