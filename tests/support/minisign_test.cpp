/*
 * Checks the minisign reader and verifier against files from the real tool and against signatures
 * made by a test signer. The check helper runs the whole path: read the key, read the signature,
 * then verify the data, stopping at the first error. The refusal tests change one input at a time,
 * so that the expected message shows which stage caught it.
 */
#include "support/minisign.h"

#include <gtest/gtest.h>

#include "doubles/minisign_signer.h"
#include "test_support/result_text.h"

namespace {

using qv::minisign::SignatureForm;

// Made once with the minisign 0.11 command-line tool (its secret key was thrown away), so the
// reader is held to the real file format, not just to our own test signer.
constexpr std::string_view kToolPublicKey =
    "untrusted comment: minisign public key 8F6E0694D435C4E0\n"
    "RWTgxDXUlAZuj16dE7ZHnEqtoK2jSHXpkBIzYGSxYkVzFSHGbXXIESv7\n";
constexpr std::string_view kToolData = "Quorvane update package 1.9.0\n";
constexpr std::string_view kToolPrehashedSignature =
    "untrusted comment: signature from minisign secret key\n"
    "RUTgxDXUlAZuj8fONkjzuXrYNtdUTSg33KOocTMa6ssi1/ntPEBuO5ZTy9WqEoym74rmmNOz/"
    "4U6QwMz0ovn1c8bzwLENBcI7Q4=\n"
    "trusted comment: timestamp:1736929800\tfile:package.bin\n"
    "yiVaVvIx9bmRyvSgQzGJa0XvUCCxBbu5n50zoMsxPwhC1K30QOGrOJX52F2NWFjPpkrQAND8Hx7qwhoLB4j3AQ==\n";
// This file ends its lines with CRLF while the other signature uses LF, so accepting both also
// proves that the reader copes with either line ending.
constexpr std::string_view kToolLegacySignature =
    "untrusted comment: signature from minisign secret key\r\n"
    "RWTgxDXUlAZuj495sPto/P1AVKe23p/QK+C/jFmCs6kRbysaAuO29GiZ5pJqFqXVt1w8AyRAFjf9dMnKk/"
    "ysmpMBN9ytZGwtQQw=\r\n"
    "trusted comment: legacy form\r\n"
    "dRmMiTgVqmGMYOW9T+yCjjqsIxd5bKepE3QjZ1Dnv7ZwrVMkgR1UU1FUzoURLt7q0sNtrFRzc3rlNqZFcvCNCQ==\r\n";

qv::Status check(std::string_view data, std::string_view signature_file,
                 std::string_view public_key_file) {
  auto key = qv::minisign::read_public_key(public_key_file);
  if (!key) return qv::failure(key.error());
  auto signature = qv::minisign::read_signature(signature_file);
  if (!signature) return qv::failure(signature.error());
  return qv::minisign::verify(data, *signature, *key);
}

using qv::test::error_of;

TEST(Minisign, AcceptsBothFormsMadeByTheCommandLineTool) {
  EXPECT_TRUE(check(kToolData, kToolPrehashedSignature, kToolPublicKey));
  EXPECT_TRUE(check(kToolData, kToolLegacySignature, kToolPublicKey));
  EXPECT_EQ(qv::minisign::key_id_text(qv::minisign::read_public_key(kToolPublicKey)->key_id),
            "8F6E0694D435C4E0");
}

TEST(Minisign, RefusesChangedDataCommentOrKey) {
  const qv::test::MinisignSigner other;
  for (std::string_view signature : {kToolPrehashedSignature, kToolLegacySignature}) {
    EXPECT_EQ(error_of(check("Quorvane update package 1.9.1\n", signature, kToolPublicKey)),
              "the signature does not match the data");
    std::string swapped_comment(signature);
    // The needle is 18 characters long, so the X lands on the first character of the comment text.
    // Its leading line feed matters: without it the search would already match inside "untrusted
    // comment: " on the first line. The data signature stays intact, which leaves the comment's
    // own signature to fail.
    swapped_comment.replace(swapped_comment.find("\ntrusted comment: ") + 18, 1, "X");
    EXPECT_EQ(error_of(check(kToolData, swapped_comment, kToolPublicKey)),
              "the trusted comment's signature does not match");
    // rfind with position 0 returns 0 only if the message starts with this text; what follows the
    // key id is not compared.
    EXPECT_EQ(error_of(check(kToolData, signature, other.public_key_file()))
                  .rfind("the signature was made with key 8F6E0694D435C4E0", 0),
              0u);
  }
}

TEST(Minisign, SignerAndVerifierAgreeAndAKeyWithTheSameIdStillFails) {
  const qv::test::MinisignSigner signer;
  const std::string data(100000, 'q');
  for (SignatureForm form : {SignatureForm::ed25519, SignatureForm::prehashed_ed25519}) {
    EXPECT_TRUE(check(data, signer.signature_file(data, form), signer.public_key_file()));
  }
  // Same key id, different key bytes: the id check passes, the Ed25519 check must not.
  std::string forged_key(kToolPublicKey);
  const std::size_t key_line = forged_key.find('\n') + 1;
  // In minisign's layout the key line starts with a 2-byte algorithm and an 8-byte key id. Base64
  // character 20 begins at byte 15, so the change falls in the key bytes and leaves the id alone.
  // Choosing between A and B guarantees a different character that is still valid base64.
  forged_key[key_line + 20] = forged_key[key_line + 20] == 'A' ? 'B' : 'A';
  EXPECT_FALSE(check(kToolData, kToolPrehashedSignature, forged_key));
}

TEST(Minisign, RejectsMalformedFiles) {
  struct Case {
    std::string_view signature;
    std::string_view message;
  };
  // The cases reach successive stages: too few lines, then four lines with bad base64, then valid
  // base64 that decodes to only 6 bytes.
  const Case cases[] = {
      {"", "the signature is not a minisign signature file"},
      {"untrusted comment: x\nRUTg\ntrusted comment: y\n",
       "the signature is not a minisign signature file"},
      {"untrusted comment: x\n!!!!\ntrusted comment: y\nAAAA\n",
       "the signature is not valid base64"},
      {"untrusted comment: x\nRUTgxDXU\ntrusted comment: y\nAAAA\n",
       "the signature has the wrong length"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(error_of(qv::minisign::read_signature(c.signature)), c.message) << c.signature;
  }
  EXPECT_EQ(error_of(qv::minisign::read_public_key("untrusted comment: only a comment\n")),
            "the public key has no key line");
  // A key without a comment line still gets as far as the length check; these 16 characters give
  // 12 bytes instead of the 42 of a minisign key.
  EXPECT_EQ(error_of(qv::minisign::read_public_key("RWTgxDXUlAZuj16d\n")),
            "the public key has the wrong length");
}

}  // namespace
