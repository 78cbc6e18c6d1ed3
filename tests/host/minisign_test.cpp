/*
 * Checks the reading of minisign public keys and signatures, and the verification of a file
 * against them, with keys and signatures made by the minisign program itself. The fixture makes
 * two key pairs and one file of pseudo-random bytes for each test. check() takes the whole path
 * from key text to verdict and answers the error of the first step that fails, so the tests can
 * tell the refusals apart by their text. Tampered signatures come from edit_signature_line(),
 * which unpacks a good signature, changes one line and packs it again.
 */
#include "update/minisign.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <functional>
#include <random>

#include "minisign_keys.h"

namespace reelwise::testing {
namespace {

using update::read_public_key;
using update::read_signature;
using update::SignedFile;

// Rewrites one line of a signature file given as base64 text: `edit` gets the line's text
// (base64-decoded first when `binary`) and changes it.
std::string edit_signature_line(const std::string& signature, std::size_t line, bool binary,
                                const std::function<void(std::string&)>& edit) {
  // Lines count from 0: the untrusted comment, the signature line with its algorithm and key id,
  // the trusted comment, and the signature that covers that comment. The line asked for must
  // exist.
  std::string file = decode(signature);
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < file.size();) {
    auto end = file.find('\n', start);
    lines.push_back(file.substr(start, end - start));
    // Without a final newline `end` is npos, and npos + 1 would wrap to 0 and start the loop over
    // without end.
    start = end == std::string::npos ? file.size() : end + 1;
  }
  if (binary) {
    std::string bytes = decode(lines[line]);
    // Here `edit` sees the raw bytes of the signature line: 0 and 1 are the algorithm, 2 to 9 the
    // key id, and the signature follows.
    edit(bytes);
    lines[line] = encode(bytes);
  } else {
    edit(lines[line]);
  }
  std::string joined;
  for (const auto& text : lines) joined += text + "\n";
  return encode(joined);
}

// The key id inside a public-key file given as base64 text.
std::string key_id_of(const std::string& public_key) {
  std::string file = decode(public_key);
  auto key_line = file.substr(file.find('\n') + 1);
  // A public key has the same layout at its start as a signature line, two algorithm bytes and
  // then the id, so these 8 bytes can be pasted into a signature at offset 2.
  return decode(key_line.substr(0, key_line.find('\n'))).substr(2, 8);
}

// Feeds the bytes to the check in pieces of varying sizes, as a download would arrive.
Status check(const std::string& key, const std::string& signature, const std::string& bytes) {
  auto public_key = read_public_key(key);
  if (!public_key) return Error{public_key.error()};
  auto read = read_signature(signature);
  if (!read) return Error{read.error()};
  SignedFile file(public_key.value(), read.value());
  // The fixed seed cuts the bytes into the same pieces on each run, so a failure can be repeated.
  std::mt19937 random(7);
  for (std::size_t at = 0; at < bytes.size();) {
    // A piece has 1 to 5000 bytes, and the last one is cut to what is left; 100000 bytes therefore
    // take at least 20 calls of add().
    std::size_t size = std::min<std::size_t>(bytes.size() - at, 1 + random() % 5000);
    file.add(std::string_view(bytes).substr(at, size));
    at += size;
  }
  return file.verify();
}

class Minisign : public ::testing::Test {
 protected:
  Minisign() {
    std::mt19937 random(1);
    for (int i = 0; i < 100000; ++i) content_ += static_cast<char>(random());
    write_file(file_, content_);
  }

  TempDir dir_;
  // Members are initialised in the order they are declared, so dir_ has to stay above file_, which
  // takes its path from it.
  std::filesystem::path file_ = dir_.path() / "release.tar.xz";
  std::string content_;
  MinisignKey key_;
  // Stands for a signer the program does not trust; the tests verify against the public key of
  // key_.
  MinisignKey other_key_;
};

TEST_F(Minisign, APrehashedSignatureMadeByMinisignVerifiesAndALegacyOneIsRefused) {
  auto verified = check(key_.public_key(), key_.sign(file_), content_);
  EXPECT_TRUE(verified) << verified.error();
  // The legacy form signs the raw file, so it would verify; it is refused before any check.
  auto legacy = read_signature(key_.sign(file_, "legacy", true));
  ASSERT_FALSE(legacy);
  EXPECT_EQ(legacy.error(), update::kLegacySignature);
}

TEST_F(Minisign, TheTrustedCommentVerifiesWithoutTheFile) {
  auto key = read_public_key(key_.public_key());
  ASSERT_TRUE(key) << key.error();
  auto signature = read_signature(key_.sign(file_, "Reelwise 2026.1215.930"));
  ASSERT_TRUE(signature) << signature.error();
  EXPECT_EQ(signature.value().trusted_comment, "Reelwise 2026.1215.930");
  EXPECT_TRUE(update::verify_trusted_comment(key.value(), signature.value()));

  // The added digit makes the comment end in 930 + 1, that is "9301". The line keeps its form, so
  // reading still succeeds and only the check against the signature can refuse it.
  auto changed = read_signature(edit_signature_line(key_.sign(file_, "Reelwise 2026.1215.930"), 2,
                                                    false, [](std::string& line) { line += "1"; }));
  ASSERT_TRUE(changed) << changed.error();
  auto refused = update::verify_trusted_comment(key.value(), changed.value());
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "the update signature's trusted comment does not match its signature");
}

TEST_F(Minisign, EachTamperingFailsWithItsOwnText) {
  const std::string signature = key_.sign(file_);
  const std::string legacy_signature = key_.sign(file_, "legacy", true);
  std::string changed_content = content_;
  // One flipped bit keeps the length at 100000, so only the content can give the change away.
  changed_content[50000] ^= 1;
  const std::string our_key_id = key_id_of(key_.public_key());

  struct Case {
    const char* name;
    std::string signature;
    std::string content;
    const char* text;
  };
  // The cases on key ids belong together: a foreign id is refused as another key, while a foreign
  // signature under our id passes that comparison and fails against the file. In the algorithm's
  // second byte, 'd' means legacy and gets its own text, while 'X' is no known form. Keeping 99999
  // bytes drops just the last one.
  const Case cases[] = {
      {"a changed byte in the file", signature, changed_content,
       "the update's signature does not match the downloaded file"},
      {"a legacy signature of the file itself", legacy_signature, content_,
       update::kLegacySignature},
      {"a cut-off file", signature, content_.substr(0, 99999),
       "the update's signature does not match the downloaded file"},
      {"signed with another key", other_key_.sign(file_), content_,
       "the update was signed with another key than this program trusts"},
      {"another key's signature carrying our key id",
       edit_signature_line(other_key_.sign(file_), 1, true,
                           [&](std::string& bytes) { bytes.replace(2, 8, our_key_id); }),
       content_, "the update's signature does not match the downloaded file"},
      {"our signature with a changed key id",
       edit_signature_line(signature, 1, true, [](std::string& bytes) { bytes[5] ^= 1; }), content_,
       "the update was signed with another key than this program trusts"},
      {"a changed trusted comment",
       edit_signature_line(signature, 2, false, [](std::string& line) { line += "!"; }), content_,
       "the update signature's trusted comment does not match its signature"},
      {"a prehashed signature marked legacy",
       edit_signature_line(signature, 1, true, [](std::string& bytes) { bytes[1] = 'd'; }),
       content_, update::kLegacySignature},
      {"an unknown algorithm",
       edit_signature_line(signature, 1, true, [](std::string& bytes) { bytes[1] = 'X'; }),
       content_, "the update signature is not a minisign signature"},
      {"a signature line cut short",
       edit_signature_line(signature, 1, true, [](std::string& bytes) { bytes.pop_back(); }),
       content_, "the update signature is not a minisign signature"},
      {"no trusted comment",
       edit_signature_line(signature, 2, false, [](std::string& line) { line = "comment: x"; }),
       content_, "the update signature is not a minisign signature"},
      {"not base64", "not a signature!", content_,
       "the update signature is not a minisign signature"},
  };
  for (const Case& test : cases) {
    auto verified = check(key_.public_key(), test.signature, test.content);
    // ASSERT stops the test here because error() is read next, which needs a failed result; the
    // EXPECT after it lets the remaining cases run.
    ASSERT_FALSE(verified) << test.name;
    EXPECT_EQ(verified.error(), test.text) << test.name;
  }
}

TEST_F(Minisign, APublicKeyThatIsNoneIsRefused) {
  const std::string no_key = "the update public key is not a minisign public key";
  // Besides texts with no key line, this tries a key line that holds just two bytes and a real
  // signature file handed over in place of a key; one shared text covers them all.
  for (const std::string& key :
       {std::string(), std::string("dW50cnVzdGVkIGNvbW1lbnQ6IHgK"),  // a comment line only
        encode("untrusted comment: x\nRWQ=\n"), key_.sign(file_)}) {
    auto read = read_public_key(key);
    ASSERT_FALSE(read) << key;
    EXPECT_EQ(read.error(), no_key);
  }
}

}  // namespace
}  // namespace reelwise::testing
