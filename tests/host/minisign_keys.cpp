/*
 * Makes minisign keys and signatures by running the minisign program in a shell, and converts
 * between bytes and base64 text with libsodium. The files stay in the key object's temp folder and
 * leave it as base64 of the whole file. Key and signature lines are already base64 inside, so
 * changing their bytes means undoing and redoing both layers.
 */
#include "minisign_keys.h"

#include <sodium.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace reelwise::testing {
namespace {

void run(const std::string& command) { run_shell(command + " > /dev/null"); }

std::string quoted(const std::filesystem::path& path) { return "'" + shell_path(path) + "'"; }

}  // namespace

std::string decode(std::string_view text) {
  std::string bytes(text.size(), '\0');
  std::size_t length = 0;
  sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(),
                    text.size(), nullptr, &length, nullptr, sodium_base64_VARIANT_ORIGINAL);
  bytes.resize(length);
  return bytes;
}

std::string encode(std::string_view bytes) {
  // The computed length counts a final NUL: 3 bytes give 5 here, and 4 after the cut below.
  std::string text(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  text.resize(text.size() - 1);  // the terminating NUL
  return text;
}

MinisignKey::MinisignKey() {
  run("minisign -G -W -p " + quoted(public_key_file()) + " -s " + quoted(dir_.path() / "key.sec"));
}

std::string MinisignKey::public_key() const { return base64_of_file(public_key_file()); }

std::string MinisignKey::sign(const std::filesystem::path& file, const std::string& trusted_comment,
                              bool legacy) const {
  // Each call writes the same file, but the answer is a copy of its text, so earlier signatures
  // stay usable.
  const auto signature = last_signature_file();
  run(std::string("minisign -S ") + (legacy ? "-l " : "") + "-s " +
      quoted(dir_.path() / "key.sec") + " -m " + quoted(file) + " -x " + quoted(signature) +
      " -t '" + trusted_comment + "'");
  return base64_of_file(signature);
}

std::string read_bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string base64_of_file(const std::filesystem::path& file) { return encode(read_bytes(file)); }

std::string with_changed_key_id(const std::string& signature) {
  // The second line is the base64 of "ED" or "Ed", the 8-byte key id and the signature.
  std::string file = decode(signature);
  const auto start = file.find('\n') + 1;
  const auto end = file.find('\n', start);
  std::string line = decode(std::string_view(file).substr(start, end - start));
  // Index 2 is the first byte of the key id, and flipping one bit gives a different id whatever
  // the byte was.
  line[2] ^= 1;
  // The tail begins with the line's own newline, so none is added here.
  return encode(file.substr(0, start) + encode(line) + file.substr(end));
}

}  // namespace reelwise::testing
