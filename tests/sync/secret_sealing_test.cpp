/*
 * Checks how secrets are sealed under a password and opened again. A payload is written as compact
 * JSON, encrypted with XChaCha20-Poly1305 under a key that Argon2id derives from the password and
 * a salt, and carried as base64 fields; opening takes the same steps back, with messages that tell
 * the stages apart. Most tests share one constant payload. The last one needs python3 with nacl
 * and the argon2 command on the machine.
 */
#include "sync/secret_sealing.h"

#include <gtest/gtest.h>

#include "sync/base64.h"
#include "test_support/keyring_session.h"
#include "test_support/scoped_data_home.h"

namespace qv::sync {
namespace {

// One secret has a provider and one has none, to cover both the string and the null form. The
// non-ASCII value shows that text is written as UTF-8, not escaped.
const SecretBackupPayload kPayload{
    {{"provider.openai.api_key", "openai", "Desktop AI runtime credential.", "sk-秘密-1"},
     {"sync.webdav.password", std::nullopt, "WebDAV sync password or app password.", "pw"}},
    std::string(64, 'a'),
    std::string(64, 'b')};

// Does no escaping, so the text must not hold a single quote; base64 text never does.
std::string shell_word(const std::string& text) { return "'" + text + "'"; }

TEST(SecretSealing, PlaintextIsCompactWithDigestsAfterTheSecrets) {
  EXPECT_EQ(secret_payload_plaintext(kPayload),
            R"({"secrets":[{"key":"provider.openai.api_key","provider":"openai",)"
            R"("purpose":"Desktop AI runtime credential.","value":"sk-秘密-1"},)"
            R"({"key":"sync.webdav.password","provider":null,)"
            R"("purpose":"WebDAV sync password or app password.","value":"pw"}],)"
            R"("databaseSha256":")" + std::string(64, 'a') + R"(","settingsSha256":")" +
                std::string(64, 'b') + R"("})");
  const auto sealed = seal_secret_backup("pw", SecretBackupPayload{});
  ASSERT_TRUE(sealed) << sealed.error();
  // An empty secret list alone, {"secrets":[]}, is 14 characters and the tag adds 16 bytes, so the
  // payload's text must hold more than that list.
  EXPECT_GT(decode_base64(sealed->ciphertext_base64)->size(), 14u + 16u);
}

// A key derived ahead opens the bundle only for the salt it was derived for: here it is derived
// from another password, so it fails where it is used and is passed over for another salt.
TEST(SecretSealing, AKeyDerivedAheadServesOnlyItsOwnSalt) {
  const auto sealed = seal_secret_backup("pw", kPayload).value();
  const struct {
    std::string salt;
    bool opens;
  } cases[] = {{decode_base64(sealed.salt_base64).value(), false},
               {std::string(16, 's'), true}};
  for (const auto& c : cases) {
    KeyDerivedAhead ahead;
    ahead.salt = c.salt;
    ASSERT_TRUE(derive_snapshot_key("another", ahead.salt, ahead.key));
    const auto opened = open_secret_backup(sealed, "pw", &ahead);
    EXPECT_EQ(opened.has_value(), c.opens) << (opened ? "" : opened.error());
  }
}

TEST(SecretSealing, SealsFreshlyAndOpensWithTheSamePasswordOnly) {
  const auto first = seal_secret_backup("pw", kPayload).value();
  const auto second = seal_secret_backup("pw", kPayload).value();
  EXPECT_EQ(first.algorithm, "XChaCha20Poly1305");
  EXPECT_EQ(first.kdf, "Argon2id");
  EXPECT_EQ(decode_base64(first.salt_base64)->size(), 16u);
  EXPECT_EQ(decode_base64(first.nonce_base64)->size(), 24u);
  // Reusing a nonce under one key would break the cipher's secrecy, so two seals of the same
  // payload must differ in both salt and nonce.
  EXPECT_NE(first.salt_base64, second.salt_base64);
  EXPECT_NE(first.nonce_base64, second.nonce_base64);
  EXPECT_EQ(decode_base64(first.ciphertext_base64)->size(),
            secret_payload_plaintext(kPayload).size() + 16);

  for (const auto& bundle : {first, second}) {
    const auto opened = open_secret_backup(bundle, "pw");
    ASSERT_TRUE(opened) << opened.error();
    EXPECT_EQ(secret_payload_plaintext(*opened), secret_payload_plaintext(kPayload));
  }
  auto changed_params = first;
  changed_params.kdf_params.memory_kib = 1;
  EXPECT_TRUE(open_secret_backup(changed_params, "pw")) << "the fixed parameters are used";
}

TEST(SecretSealing, OpenRefusesAlteredBundles) {
  const auto sealed = seal_secret_backup("pw", kPayload).value();
  const std::string corrupted = "backup password is incorrect or the secret payload is corrupted";
  auto flipped_tag = sealed;
  {
    auto bytes = decode_base64(sealed.ciphertext_base64).value();
    // The tag sits at the end, so flipping a bit of the last byte leaves the encrypted text intact
    // and tests authentication alone.
    bytes.back() = static_cast<char>(bytes.back() ^ 1);
    flipped_tag.ciphertext_base64 = encode_base64(bytes);
  }
  // Every character of the password counts, so a trailing blank or another case fails with the
  // same message as a damaged tag. The base64 must be canonical: in "QR==" the R is 17, binary
  // 010001, and its low four bits, left over after one decoded byte, are not zero. A 12-byte nonce
  // decodes but is not the 24 bytes needed, and "short" is 5 bytes, under Argon2's minimum salt of
  // 8.
  const struct {
    std::function<void(EncryptedSecretBundle&)> change;
    std::string password;
    std::string message_start;
  } cases[] = {
      {[](auto&) {}, "pw ", corrupted},
      {[](auto&) {}, "PW", corrupted},
      {[&](auto& b) { b = flipped_tag; }, "pw", corrupted},
      {[](auto& b) { b.ciphertext_base64 = ""; }, "pw", corrupted},
      {[](auto& b) { b.algorithm = "xchacha20poly1305"; }, "pw",
       "unsupported snapshot secret encryption metadata"},
      {[](auto& b) { b.kdf = "Argon2i"; }, "pw", "unsupported snapshot secret encryption metadata"},
      {[](auto& b) { b.salt_base64.pop_back(); }, "pw", "failed to decode snapshot salt: "},
      {[](auto& b) { b.nonce_base64.insert(4, "\n"); }, "pw", "failed to decode snapshot nonce: "},
      {[](auto& b) { b.nonce_base64 = encode_base64(std::string(12, 'n')); }, "pw",
       "snapshot nonce has invalid length"},
      {[](auto& b) { b.ciphertext_base64 = "QR=="; }, "pw", "failed to decode snapshot ciphertext: "},
      {[](auto& b) { b.salt_base64 = encode_base64("short"); }, "pw",
       "failed to derive snapshot key: "},
  };
  for (const auto& c : cases) {
    auto bundle = sealed;
    c.change(bundle);
    const auto opened = open_secret_backup(bundle, c.password);
    ASSERT_FALSE(opened) << c.message_start;
    EXPECT_TRUE(opened.error().starts_with(c.message_start)) << opened.error();
  }
}

TEST(SecretSealing, PayloadReaderRules) {
  EXPECT_EQ(parse_secret_backup_payload(R"({"secrets":[]} )").value().secrets.size(), 0u);
  // Objects may also come as arrays in field order: the outer array is the payload, its only item
  // the secret list, and the one secret reads key, provider, purpose, value. Digests left off the
  // end stay unset.
  const auto array_form = parse_secret_backup_payload(R"([[["k",null,"p","v"]]])");
  ASSERT_TRUE(array_form) << array_form.error();
  EXPECT_EQ(array_form->secrets[0].provider, std::nullopt);
  EXPECT_FALSE(array_form->database_sha256);
  EXPECT_NE(parse_secret_backup_payload(R"({"other":1})").error().find("missing field `secrets`"),
            std::string::npos);
  EXPECT_NE(parse_secret_backup_payload(R"({"secrets":[]}x)").error().find("trailing characters"),
            std::string::npos);
  EXPECT_NE(parse_secret_backup_payload(R"({"secrets":[{"key":"k","purpose":"p"}]})")
                .error()
                .find("missing field `value`"),
            std::string::npos);
}

// The seal is the standard construction: the Argon2 command-line tool derives the same key,
// and an independent implementation (python3-nacl) opens the ciphertext with it.
TEST(SecretSealing, OpensWithTheArgon2ToolAndAnIndependentLibrary) {
  EncryptedSecretBundle sealed;
  // The tool takes the salt as a command-line argument, which cannot hold a zero byte.
  do {
    // A random 16-byte salt holds a zero byte about 6 times in 100, so sealing is repeated until
    // one has none.
    sealed = seal_secret_backup("pw 密码", kPayload).value();
  } while (decode_base64(sealed.salt_base64)->find('\0') != std::string::npos);

  test::ScopedDataHome scratch;
  const auto script = scratch.folder() / "open.py";
  // The right password and the same one with a blank added are both tried, and the tool's key must
  // equal the library's. The memory cost is 19456 KiB for the tool but 19456 * 1024 bytes for the
  // library.
  test::write_file(script, R"(import base64, subprocess, sys
import nacl.bindings, nacl.pwhash
salt, nonce, ciphertext = (base64.b64decode(a, validate=True) for a in sys.argv[1:4])
for password in (sys.argv[4], sys.argv[4] + " "):
    tool = subprocess.run(["argon2", salt, "-id", "-t", "2", "-k", "19456", "-p", "1", "-l", "32",
                           "-r"], input=password.encode(), capture_output=True, check=True)
    key = bytes.fromhex(tool.stdout.decode().strip())
    assert key == nacl.pwhash.argon2id.kdf(32, password.encode(), salt, opslimit=2,
                                           memlimit=19456 * 1024)
    try:
        plain = nacl.bindings.crypto_aead_xchacha20poly1305_ietf_decrypt(ciphertext, None, nonce, key)
        print("opened:" + plain.decode())
    except Exception:
        print("refused")
)");
  const auto outcome = test::run_shell("/usr/bin/python3 " + shell_word(script.string()) + " " +
                                       shell_word(sealed.salt_base64) + " " + shell_word(sealed.nonce_base64) +
                                       " " + shell_word(sealed.ciphertext_base64) + " 'pw 密码'");
  // A failed assert or tool run ends the script with a non-zero status; a refused decryption is
  // caught and printed.
  EXPECT_EQ(outcome.status, 0) << outcome.output;
  EXPECT_EQ(outcome.output, "opened:" + secret_payload_plaintext(kPayload) + "\nrefused\n");
}

}  // namespace
}  // namespace qv::sync
