#include "ffmpeg/archive_download.h"

#include <sodium.h>

#include <algorithm>
#include <cctype>
#include <fstream>

#include "ffmpeg/install_error.h"

namespace reelwise::ffmpeg {
namespace {

// SHA-256 fed piece by piece.
class Digest {
 public:
  Digest() { crypto_hash_sha256_init(&state_); }

  void add(std::string_view piece) {
    crypto_hash_sha256_update(&state_, reinterpret_cast<const unsigned char*>(piece.data()),
                              piece.size());
  }

  // 64 lowercase hexadecimal digits.
  std::string hex() {
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256_final(&state_, digest);
    char text[crypto_hash_sha256_BYTES * 2 + 1];
    sodium_bin2hex(text, sizeof text, digest, sizeof digest);
    return text;
  }

 private:
  crypto_hash_sha256_state state_;
};

bool same_digest(std::string_view ours, std::string_view theirs) {
  return std::ranges::equal(ours, theirs, [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  });
}

}  // namespace

bool progress_due(std::uint64_t received, std::uint64_t last_reported, std::uint64_t total) {
  return received - last_reported > kProgressStep || received == total;
}

Result<std::uint64_t> download_archive(net::HttpClient& client, const EngineArchive& archive,
                                       const std::filesystem::path& destination,
                                       const ProgressSink& progress) {
  std::ofstream file;
  Digest digest;
  std::uint64_t total = 0;
  std::uint64_t received = 0;
  std::uint64_t last_reported = 0;

  net::BodyReceiver receiver{
      .start = [&](const net::ResponseHead& head) -> Status {
        total = head.announced_size;
        file.open(destination, std::ios::binary | std::ios::trunc);
        if (!file) return install_file_error();
        return {};
      },
      .piece = [&](std::string_view piece) -> Status {
        digest.add(piece);
        if (!file.write(piece.data(), static_cast<std::streamsize>(piece.size()))) {
          return install_file_error();
        }
        received += piece.size();
        if (progress_due(received, last_reported, total)) {
          progress({.received = received, .total = total, .step = kStepDownload});
          last_reported = received;
        }
        return {};
      }};

  auto head = client.get(archive.url, receiver);
  if (!head) return Error{head.error()};
  file.close();
  if (!file) return install_file_error();
  if (!same_digest(digest.hex(), archive.sha256)) {
    return Error{"checksum mismatch for " + archive.url};
  }
  return received;
}

}  // namespace reelwise::ffmpeg
