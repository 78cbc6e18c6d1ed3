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

std::optional<std::string> decode_base64(std::string_view text) {
  std::string bytes(text.size(), '\0');
  std::size_t length = 0;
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
  if (!signature || signature->size() != 2 + 8 + crypto_sign_BYTES || !global ||
      global->size() != crypto_sign_BYTES) {
    return Error{kUnreadableSignature};
  }
  Signature result;
  if (signature->starts_with("ED")) {
    result.prehashed = true;
  } else if (!signature->starts_with("Ed")) {
    return Error{kUnreadableSignature};
  }
  copy_into(result.key_id, std::string_view(*signature).substr(2, 8));
  copy_into(result.signature, std::string_view(*signature).substr(10));
  result.trusted_comment = lines[2].substr(kTrustedPrefix.size());
  copy_into(result.global_signature, *global);
  return result;
}

SignedFile::SignedFile(PublicKey key, Signature signature)
    : key_(key), signature_(std::move(signature)) {
  if (sodium_init() < 0) std::abort();  // only when the system offers no randomness source
  crypto_generichash_init(&digest_, nullptr, 0, kDigestBytes);
}

void SignedFile::add(std::string_view piece) {
  if (signature_.prehashed) {
    crypto_generichash_update(&digest_, reinterpret_cast<const unsigned char*>(piece.data()),
                              piece.size());
  } else {
    legacy_bytes_.append(piece);
  }
}

Status SignedFile::verify() {
  if (signature_.key_id != key_.key_id) {
    return Error{"the update was signed with another key than this program trusts"};
  }
  std::string_view message = legacy_bytes_;
  unsigned char digest[kDigestBytes];
  if (signature_.prehashed) {
    crypto_generichash_final(&digest_, digest, sizeof digest);
    message = {reinterpret_cast<const char*>(digest), sizeof digest};
  }
  if (crypto_sign_verify_detached(signature_.signature.data(),
                                  reinterpret_cast<const unsigned char*>(message.data()),
                                  message.size(), key_.key.data()) != 0) {
    return Error{"the update's signature does not match the downloaded file"};
  }
  std::string signed_comment(signature_.signature.begin(), signature_.signature.end());
  signed_comment += signature_.trusted_comment;
  if (crypto_sign_verify_detached(signature_.global_signature.data(),
                                  reinterpret_cast<const unsigned char*>(signed_comment.data()),
                                  signed_comment.size(), key_.key.data()) != 0) {
    return Error{"the update signature's trusted comment does not match its signature"};
  }
  return {};
}

}  // namespace reelwise::update
