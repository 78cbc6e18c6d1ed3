/*
 * Builds a `PieceCheck` whose two closures share one running SHA-256 state: `add` feeds it, and
 * `verify` finishes it and compares the hex text with the expected digest.
 */
#include "install/sha256_check.h"

#include <sodium.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <utility>

namespace reelwise::install {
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
    // Finishing uses up the state, so `hex` can answer only once, after the last piece.
    crypto_hash_sha256_final(&state_, digest);
    char text[crypto_hash_sha256_BYTES * 2 + 1];
    sodium_bin2hex(text, sizeof text, digest, sizeof digest);
    return text;
  }

 private:
  crypto_hash_sha256_state state_;
};

// Texts of different lengths are never equal, so an empty or shortened expected digest is refused.
bool same_digest(std::string_view ours, std::string_view theirs) {
  return std::ranges::equal(ours, theirs, [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  });
}

}  // namespace

PieceCheck sha256_check(std::string sha256, std::string url) {
  // Copying a `std::function` copies its captures; the shared pointer keeps every copy on the same
  // state.
  auto digest = std::make_shared<Digest>();
  return {.add = [digest](std::string_view piece) { digest->add(piece); },
          .verify = [digest, sha256 = std::move(sha256), url = std::move(url)]() -> Status {
            if (!same_digest(digest->hex(), sha256)) return Error{"checksum mismatch for " + url};
            return {};
          }};
}

}  // namespace reelwise::install
