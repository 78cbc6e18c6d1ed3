#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "test_support.h"

namespace reelwise::testing {

// A minisign key pair made by Debian's minisign program, without a password, in a temp folder.
class MinisignKey {
 public:
  MinisignKey();

  // The public-key file as base64 text, the form the build setting takes.
  std::string public_key() const;

  // Signs `file` with minisign (prehashed, or in the legacy form) under `trusted_comment` and
  // answers the signature file as base64 text, the form the release manifest carries.
  std::string sign(const std::filesystem::path& file,
                   const std::string& trusted_comment = "reelwise test release",
                   bool legacy = false) const;

  // The public-key file, and the signature file that the last sign() wrote.
  std::filesystem::path public_key_file() const { return dir_.path() / "key.pub"; }
  std::filesystem::path last_signature_file() const { return dir_.path() / "last.minisig"; }

 private:
  TempDir dir_;
};

// The signature (base64 text of a signature file) with one byte of its key id changed: a
// signature that names another key.
std::string with_changed_key_id(const std::string& signature);

// The base64 text of a file's bytes, as `base64 -w0` writes it.
std::string base64_of_file(const std::filesystem::path& file);

// Bytes from base64 text (the original alphabet), and back.
std::string decode(std::string_view text);
std::string encode(std::string_view bytes);

// The file's bytes.
std::string read_bytes(const std::filesystem::path& file);

}  // namespace reelwise::testing
