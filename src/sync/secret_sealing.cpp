/*
 * Gathers the vault's secrets, seals them into a text bundle and opens such bundles again. Sealing
 * runs in a fixed order: draw salt and nonce, derive the key from password and salt, then encrypt
 * the payload's JSON; seal_secret_backup does all three, while callers with time to gain take the
 * steps themselves through a SealingKey. Opening checks and decodes the bundle's fields, obtains
 * the key, decrypts and parses. Keys and the plaintext buffers of sealing and opening wipe
 * themselves when they go out of scope.
 */
#include "sync/secret_sealing.h"

#include <argon2.h>
#include <sodium.h>
#include <sys/random.h>

#include "support/records/record_writer.h"
#include "support/signature_messages.h"
#include "sync/base64.h"
#include "sync/sync_messages.h"
#include "workspace/vault_inventory.h"
#include "workspace/vault_keys.h"
#include "workspace/vault_read.h"

namespace qv::sync {
namespace {

// These two names are written into each bundle and compared on opening, so changing one makes
// bundles sealed before unreadable.
constexpr std::string_view kAlgorithm = "XChaCha20Poly1305";
constexpr std::string_view kKdf = "Argon2id";
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kNonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t kTagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;

// A short read would leave part of the salt or nonce predictable; no seal is made from it.
Result<std::string> random_bytes(std::size_t count) {
  std::string bytes(count, '\0');
  // With no flags the call waits until the system's random pool is ready, so early in a boot it
  // may block rather than return weak bytes.
  const ssize_t read = getrandom(bytes.data(), count, 0);
  if (read < 0 || static_cast<std::size_t>(read) != count) {
    return failure(std::string(kRandomBytesFailed));
  }
  return bytes;
}

const unsigned char* as_bytes(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

// Plaintext copies of the secrets are wiped as soon as they are no longer needed.
struct WipedText {
  std::string text;
  // Wipes the buffer the string has at the end. The text must not grow once filled, because a
  // reallocation would free the old buffer unwiped.
  ~WipedText() { sodium_memzero(text.data(), text.size()); }
};

}  // namespace

// sodium_memzero is used because a plain memset just before the object dies may be optimised away.
SnapshotKey::~SnapshotKey() { sodium_memzero(bytes, sizeof bytes); }

Result<std::vector<SecretBackupEntry>> collect_secret_backup(
    const std::filesystem::path& workspace_root) {
  const auto inventory = QV_TRY(workspace::build_secret_inventory_snapshot(workspace_root));
  std::vector<SecretBackupEntry> entries;
  for (const auto& entry : inventory.entries) {
    if (!entry.is_configured || workspace::is_device_credential_key(entry.key)) continue;
    // The sealing password stays on the machines that know it: a snapshot never carries the
    // key to itself.
    if (entry.key == workspace::kWebdavSealingPasswordKey) continue;
    // A read that fails ends the whole gathering, so no backup silently lacks a secret that could
    // not be read; a secret that simply has no value is skipped.
    auto value = QV_TRY(workspace::read_secret(workspace_root, entry.key));
    if (!value) continue;
    entries.push_back(SecretBackupEntry{entry.key, entry.provider, entry.purpose, std::move(*value)});
  }
  return entries;
}

// Sealing and opening both take the default parameters here, so changing a default gives another
// key and earlier seals no longer open. The length comes from key.bytes, not from output_len; both
// are 32 and must stay equal, since the bundle records the latter.
Status derive_snapshot_key(std::string_view password, std::string_view salt, SnapshotKey& key) {
  const SecretKdfParams params;
  const int code = argon2id_hash_raw(params.iterations, params.memory_kib, params.parallelism,
                                     password.data(), password.size(), salt.data(), salt.size(),
                                     key.bytes, sizeof key.bytes);
  if (code != ARGON2_OK) {
    return failure(fill_message(kDeriveKeyFailed, "cause", argon2_error_message(code)));
  }
  return {};
}

std::string secret_payload_plaintext(const SecretBackupPayload& payload) {
  return write_compact_json(payload);
}

// Leaves sealing.key alone: derive_snapshot_key has to fill it from this salt before seal_with_key
// runs. Call it again for each new payload, because reusing a nonce under the same key breaks the
// cipher's protection.
Status draw_sealing_salt_and_nonce(SealingKey& sealing) {
  if (sodium_init() < 0) return failure(std::string(kEncryptSecretsFailed));
  sealing.salt = QV_TRY(random_bytes(kSaltBytes));
  sealing.nonce = QV_TRY(random_bytes(kNonceBytes));
  return {};
}

Result<EncryptedSecretBundle> seal_with_key(const SealingKey& sealing,
                                            const SecretBackupPayload& payload) {
  const WipedText plaintext{secret_payload_plaintext(payload)};
  // The cipher adds a 16-byte tag and no padding: 100 bytes of JSON become 116, which base64 turns
  // into 156 characters.
  std::string ciphertext(plaintext.text.size() + kTagBytes, '\0');
  unsigned long long written = 0;
  if (crypto_aead_xchacha20poly1305_ietf_encrypt(
          reinterpret_cast<unsigned char*>(ciphertext.data()), &written, as_bytes(plaintext.text),
          plaintext.text.size(), nullptr, 0, nullptr, as_bytes(sealing.nonce),
          sealing.key.bytes) != 0) {
    return failure(std::string(kEncryptSecretsFailed));
  }
  ciphertext.resize(written);
  return EncryptedSecretBundle{std::string(kAlgorithm), std::string(kKdf), SecretKdfParams{},
                               encode_base64(sealing.salt), encode_base64(sealing.nonce),
                               encode_base64(ciphertext)};
}

// The lengths agree because base64 length depends only on the byte count. Salt and nonce must
// already be drawn, and the payload must be as long as the final one: a missing digest gives a
// shorter text than one of 64 characters.
EncryptedSecretBundle stand_in_seal(const SealingKey& sealing, const SecretBackupPayload& payload) {
  const WipedText plaintext{secret_payload_plaintext(payload)};
  return EncryptedSecretBundle{std::string(kAlgorithm), std::string(kKdf), SecretKdfParams{},
                               encode_base64(sealing.salt), encode_base64(sealing.nonce),
                               encode_base64(std::string(plaintext.text.size() + kTagBytes, '\0'))};
}

Result<EncryptedSecretBundle> seal_secret_backup(std::string_view password,
                                                 const SecretBackupPayload& payload) {
  SealingKey sealing;
  QV_TRY_STATUS(draw_sealing_salt_and_nonce(sealing));
  QV_TRY_STATUS(derive_snapshot_key(password, sealing.salt, sealing.key));
  return seal_with_key(sealing, payload);
}

Result<SecretBackupPayload> open_secret_backup(const EncryptedSecretBundle& bundle,
                                               std::string_view password) {
  return open_secret_backup(bundle, password, nullptr);
}

Result<SecretBackupPayload> open_secret_backup(const EncryptedSecretBundle& bundle,
                                               std::string_view password,
                                               const KeyDerivedAhead* ahead) {
  // The cheap checks and the decoding come first, so a malformed bundle is refused before the
  // costly key derivation.
  if (bundle.algorithm != kAlgorithm || bundle.kdf != kKdf) {
    return failure(std::string(kUnsupportedSealing));
  }
  auto salt = decode_base64(bundle.salt_base64);
  if (!salt) return failure(fill_message(kDecodeSaltFailed, "cause", salt.error()));
  auto nonce = decode_base64(bundle.nonce_base64);
  if (!nonce) return failure(fill_message(kDecodeNonceFailed, "cause", nonce.error()));
  // The decryption takes the nonce as a bare pointer and reads 24 bytes from it, so a shorter one
  // would be read past its end. The salt needs no such check, as Argon2 is given its length and
  // reports one that is too short.
  if (nonce->size() != kNonceBytes) return failure(std::string(kNonceLength));
  auto ciphertext = decode_base64(bundle.ciphertext_base64);
  if (!ciphertext) {
    return failure(fill_message(kDecodeCiphertextFailed, "cause", ciphertext.error()));
  }
  if (sodium_init() < 0) return failure(std::string(kSodiumUnavailable));

  SnapshotKey own_key;
  // Only the salt can be compared. A key made ahead from another password would be used here and
  // fail at the tag below, reported as a wrong password.
  const bool derived_ahead = ahead != nullptr && ahead->salt == *salt;
  if (!derived_ahead) QV_TRY_STATUS(derive_snapshot_key(password, *salt, own_key));
  // A reference, since keys cannot be copied; own_key is declared outside the condition so that it
  // outlives the decryption.
  const SnapshotKey& key = derived_ahead ? ahead->key : own_key;
  const std::string corrupted(kWrongPasswordOrCorrupted);
  // Guards the subtraction below: 15 bytes minus a 16-byte tag would wrap round to an enormous
  // size.
  if (ciphertext->size() < kTagBytes) return failure(corrupted);
  WipedText plaintext{std::string(ciphertext->size() - kTagBytes, '\0')};
  unsigned long long length = 0;
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(
          reinterpret_cast<unsigned char*>(plaintext.text.data()), &length, nullptr,
          as_bytes(*ciphertext), ciphertext->size(), nullptr, 0, as_bytes(*nonce),
          key.bytes) != 0) {
    // The tag check cannot tell a wrong password from altered bytes, so both share one message
    // with the too-short text above.
    return failure(corrupted);
  }
  plaintext.text.resize(length);
  auto payload = parse_secret_backup_payload(plaintext.text);
  if (!payload) return failure(fill_message(kParseSecretsFailed, "cause", payload.error()));
  return std::move(*payload);
}

// Reads both the opened snapshot payload and the previous secrets that the restore journal keeps
// in the credential store, so a change of format affects both.
Result<SecretBackupPayload> parse_secret_backup_payload(std::string_view bytes) {
  return read_json_text_as<SecretBackupPayload>(bytes);
}

}  // namespace qv::sync
