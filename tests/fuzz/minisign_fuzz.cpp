// The minisign readers on any file. The input is read as a public-key file and as a signature
// file, each given as the base64 text that the build setting and the release manifest carry, and
// also as that base64 text itself. Each reader answers a value or its own texts; a signature that
// reads is checked against a key with its key id, which may fail but only with its text.
#include <sodium.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "update/minisign.h"

namespace {

using namespace reelwise::update;

std::string base64(std::string_view bytes) {
  std::string text(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  text.pop_back();  // the terminating NUL
  return text;
}

void read_as_key(std::string_view text) {
  auto key = read_public_key(text);
  if (!key && key.error() != "the update public key is not a minisign public key") std::abort();
}

void read_as_signature(std::string_view text) {
  auto signature = read_signature(text);
  if (!signature) {
    if (signature.error() != "the update signature is not a minisign signature" &&
        signature.error() != kLegacySignature) {
      std::abort();
    }
    return;
  }
  if (signature.value().trusted_comment.find('\n') != std::string::npos) std::abort();
  PublicKey key;
  key.key_id = signature.value().key_id;
  key.key.fill(7);
  auto verified = verify_trusted_comment(key, signature.value());
  if (verified ||
      verified.error() != "the update signature's trusted comment does not match its signature") {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string file = base64(input);
  read_as_key(file);
  read_as_signature(file);
  read_as_key(input);
  read_as_signature(input);
  return 0;
}
