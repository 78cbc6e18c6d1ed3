/*
 * Reads minisign keys and signatures, each a small text file wrapped in one more layer of base64,
 * and checks a file against them with libsodium. A SignedFile starts a hash, add() feeds it the
 * file piece by piece, and verify() finishes the hash and checks it. The trusted comment has a
 * signature of its own, which is checked last.
 */
#include "update/minisign.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace reelwise::update {
namespace {

constexpr std::size_t kDigestBytes = crypto_generichash_BYTES_MAX;  // BLAKE2b-512
constexpr std::string_view kTrustedPrefix = "trusted comment: ";

constexpr const char* kUnreadableKey = "the update public key is not a minisign public key";
constexpr const char* kUnreadableSignature = "the update signature is not a minisign signature";
constexpr const char* kAnotherKey =
    "the update was signed with another key than this program trusts";

std::optional<std::string> decode_base64(std::string_view text) {
  // Base64 shrinks when decoded, four characters to at most three bytes, so the text's own length
  // is room enough.
  std::string bytes(text.size(), '\0');
  std::size_t length = 0;
  // Blanks and line ends are skipped; with no end pointer given, any other stray character makes
  // the call fail.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(),
                        text.size(), " \t\r\n", &length, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0) {
    return std::nullopt;
  }
  bytes.resize(length);
  return bytes;
}

// The lines of a text file, without their line ends.
std::vector<std::string_view> lines_of(std::string_view text) {
  // The views point into the caller's text, which must outlive them. A final newline adds no empty
  // line.
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    auto end = text.find('\n');
    auto line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  return lines;
}

// Can be called repeatedly: sodium_init returns 1 when it has already run, and only a negative
// result is a failure.
void init_sodium() {
  if (sodium_init() < 0) std::abort();  // only when the system offers no randomness source
}

// Does not check the length: `bytes` must hold at least N, which the callers make sure of first.
template <std::size_t N>
void copy_into(std::array<unsigned char, N>& target, std::string_view bytes) {
  std::copy_n(bytes.begin(), N, target.begin());
}

}  // namespace

Result<PublicKey> read_public_key(std::string_view file_base64) {
  auto file = decode_base64(file_base64);
  if (!file) return Error{kUnreadableKey};
  auto lines = lines_of(*file);
  if (lines.size() < 2) return Error{kUnreadableKey};
  auto key = decode_base64(lines[1]);
  // The second line decodes to 42 bytes: 2 for the algorithm, 8 for the key id and 32 for the key.
  if (!key || key->size() != 2 + 8 + crypto_sign_PUBLICKEYBYTES || !key->starts_with("Ed")) {
    return Error{kUnreadableKey};
  }
  PublicKey result;
  copy_into(result.key_id, std::string_view(*key).substr(2, 8));
  copy_into(result.key, std::string_view(*key).substr(10));
  return result;
}

Result<Signature> read_signature(std::string_view file_base64) {
  auto file = decode_base64(file_base64);
  if (!file) return Error{kUnreadableSignature};
  auto lines = lines_of(*file);
  if (lines.size() < 4 || !lines[2].starts_with(kTrustedPrefix)) return Error{kUnreadableSignature};
  auto signature = decode_base64(lines[1]);
  auto global = decode_base64(lines[3]);
  // Here the sizes are 2 + 8 + 64 = 74 bytes for the file's signature and 64 for the comment's.
  if (!signature || signature->size() != 2 + 8 + crypto_sign_BYTES || !global ||
      global->size() != crypto_sign_BYTES) {
    return Error{kUnreadableSignature};
  }
  // "Ed" marks a signature over the file itself, "ED" one over its BLAKE2b digest. SignedFile
  // computes only the digest, so the first kind gets its own error.
  if (signature->starts_with("Ed")) return Error{kLegacySignature};
  if (!signature->starts_with("ED")) return Error{kUnreadableSignature};
  Signature result;
  copy_into(result.key_id, std::string_view(*signature).substr(2, 8));
  copy_into(result.signature, std::string_view(*signature).substr(10));
  result.trusted_comment = lines[2].substr(kTrustedPrefix.size());
  copy_into(result.global_signature, *global);
  return result;
}

Status verify_trusted_comment(const PublicKey& key, const Signature& signature) {
  init_sodium();
  // The id only picks the clearer message; the proof is the signature check below.
  if (signature.key_id != key.key_id) return Error{kAnotherKey};
  // The signed message is the 64 signature bytes followed by the comment without its prefix, which
  // ties the comment to this one signature.
  std::string signed_comment(signature.signature.begin(), signature.signature.end());
  signed_comment += signature.trusted_comment;
  if (crypto_sign_verify_detached(signature.global_signature.data(),
                                  reinterpret_cast<const unsigned char*>(signed_comment.data()),
                                  signed_comment.size(), key.key.data()) != 0) {
    return Error{"the update signature's trusted comment does not match its signature"};
  }
  return {};
}

SignedFile::SignedFile(PublicKey key, Signature signature)
    : key_(key), signature_(std::move(signature)) {
  init_sodium();
  // The digest length is part of the BLAKE2b setup, so it must equal the length asked for in
  // verify().
  crypto_generichash_init(&digest_, nullptr, 0, kDigestBytes);
}

// Pieces must come in file order, but where the file is cut makes no difference.
void SignedFile::add(std::string_view piece) {
  crypto_generichash_update(&digest_, reinterpret_cast<const unsigned char*>(piece.data()),
                            piece.size());
}

// Call once, after the last add(): finishing the digest uses up the hash state.
Status SignedFile::verify() {
  if (signature_.key_id != key_.key_id) return Error{kAnotherKey};
  unsigned char digest[kDigestBytes];
  crypto_generichash_final(&digest_, digest, sizeof digest);
  if (crypto_sign_verify_detached(signature_.signature.data(), digest, sizeof digest,
                                  key_.key.data()) != 0) {
    return Error{"the update's signature does not match the downloaded file"};
  }
  return verify_trusted_comment(key_, signature_);
}

}  // namespace reelwise::update
