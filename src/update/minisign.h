#pragma once

#include <sodium.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lib/result.h"

namespace reelwise::update {

// A minisign public key: its 8-byte key id and its Ed25519 key.
struct PublicKey {
  std::array<unsigned char, 8> key_id{};
  std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> key{};
};

// A minisign signature file, read. Only the prehashed form ("ED", the file's BLAKE2b-512 digest
// signed) is accepted: the legacy form ("Ed") signs the raw file, which would have to be held
// whole in memory to be checked.
struct Signature {
  std::array<unsigned char, 8> key_id{};
  std::array<unsigned char, crypto_sign_BYTES> signature{};
  std::string trusted_comment;
  std::array<unsigned char, crypto_sign_BYTES> global_signature{};  // over signature ‖ comment
};

// Both take the base64 text of the whole file (its comment line and its key or signature lines),
// as the build setting and the release manifest carry them. Fail with a text naming what is wrong;
// a signature in the legacy form fails with kLegacySignature.
Result<PublicKey> read_public_key(std::string_view file_base64);
Result<Signature> read_signature(std::string_view file_base64);

inline constexpr const char* kLegacySignature =
    "the update signature is in minisign's legacy form, which is not accepted";

// Whether the signature's trusted comment is the one `key` signed: the key ids must match and
// the global signature must verify. The comment can be relied on only after this. Fails with a
// text saying which did not.
Status verify_trusted_comment(const PublicKey& key, const Signature& signature);

// Checks a file against a signature as it streams past: feed every piece with add(), then ask
// verify(). Only the running digest is kept.
class SignedFile {
 public:
  SignedFile(PublicKey key, Signature signature);

  void add(std::string_view piece);

  // The key ids must match, the file signature must verify with the key, and so must the global
  // signature over the trusted comment. Fails with a text saying which did not.
  Status verify();

 private:
  PublicKey key_;
  Signature signature_;
  crypto_generichash_state digest_{};
};

}  // namespace reelwise::update
