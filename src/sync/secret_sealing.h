// The vault's secrets as they travel inside a snapshot: gathered into one payload, sealed with
// XChaCha20-Poly1305 under a key derived from a password with Argon2id (fixed parameters, a
// fresh salt and nonce per seal), and opened again. The sealed plaintext also carries the
// SHA-256 of the snapshot's database bytes and of its settings, so that opening the secrets
// authenticates the whole snapshot. Derived keys live for one call and are wiped on every path.
// Pure apart from the vault reads of the gathering; no state between calls.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/json_writer.h"
#include "support/records/record_reader.h"
#include "support/result.h"

namespace qv::sync {

struct SecretBackupEntry {
  std::string key;
  std::optional<std::string> provider;
  std::string purpose;
  std::string value;
};

struct SecretBackupPayload {
  std::vector<SecretBackupEntry> secrets;
  // Lower-case hexadecimal SHA-256 of the database bytes and of the compact settings text.
  std::optional<std::string> database_sha256;
  std::optional<std::string> settings_sha256;
};

struct SecretKdfParams {
  std::uint32_t memory_kib = 19456;
  std::uint32_t iterations = 2;
  std::uint32_t parallelism = 1;
  std::uint32_t output_len = 32;
};

struct EncryptedSecretBundle {
  std::string algorithm;
  std::string kdf;
  SecretKdfParams kdf_params;
  std::string salt_base64;
  std::string nonce_base64;
  std::string ciphertext_base64;
};

constexpr auto describe_record(std::type_identity<SecretBackupEntry>) {
  using R = SecretBackupEntry;
  return record_description<R>("SecretBackupEntry", member("key", &R::key),
                               defaulted_member("provider", &R::provider),
                               member("purpose", &R::purpose), member("value", &R::value));
}

constexpr auto describe_record(std::type_identity<SecretBackupPayload>) {
  using R = SecretBackupPayload;
  return record_description<R>("SecretBackupPayload", member("secrets", &R::secrets),
                               defaulted_member("databaseSha256", &R::database_sha256),
                               defaulted_member("settingsSha256", &R::settings_sha256));
}

constexpr auto describe_record(std::type_identity<SecretKdfParams>) {
  using R = SecretKdfParams;
  return record_description<R>("SecretKdfParams", member("memoryKib", &R::memory_kib),
                               member("iterations", &R::iterations),
                               member("parallelism", &R::parallelism),
                               member("outputLen", &R::output_len));
}

constexpr auto describe_record(std::type_identity<EncryptedSecretBundle>) {
  using R = EncryptedSecretBundle;
  return record_description<R>(
      "EncryptedSecretBundle", member("algorithm", &R::algorithm), member("kdf", &R::kdf),
      member("kdfParams", &R::kdf_params), member("saltBase64", &R::salt_base64),
      member("nonceBase64", &R::nonce_base64), member("ciphertextBase64", &R::ciphertext_base64));
}

// Every configured, readable secret of the inventory in its key order, without device
// credentials and without the sealing password.
Result<std::vector<SecretBackupEntry>> collect_secret_backup(
    const std::filesystem::path& workspace_root);

// 32 bytes that wipe themselves when dropped.
struct SnapshotKey {
  unsigned char bytes[32] = {};
  SnapshotKey() = default;
  SnapshotKey(const SnapshotKey&) = delete;
  SnapshotKey& operator=(const SnapshotKey&) = delete;
  ~SnapshotKey();
};

// Argon2id v0x13, 19456 KiB, 2 passes, parallelism 1, of the password's bytes exactly.
Status derive_snapshot_key(std::string_view password, std::string_view salt, SnapshotKey& key);

Result<EncryptedSecretBundle> seal_secret_backup(std::string_view password,
                                                 const SecretBackupPayload& payload);

// The same seal in steps, so that its slow part, the key derivation, can run before the
// payload is known: a fresh salt and nonce, the key derived from them (derive_snapshot_key), then
// the payload sealed under them. One salt and nonce seal one payload.
struct SealingKey {
  std::string salt;
  std::string nonce;
  SnapshotKey key;
};
Status draw_sealing_salt_and_nonce(SealingKey& sealing);
Result<EncryptedSecretBundle> seal_with_key(const SealingKey& sealing,
                                            const SecretBackupPayload& payload);
// A bundle as long as the seal of `payload` under `sealing` but sealing nothing (its ciphertext
// all zeros): a text that will hold the seal can be measured before the key is derived.
EncryptedSecretBundle stand_in_seal(const SealingKey& sealing, const SecretBackupPayload& payload);
Result<SecretBackupPayload> open_secret_backup(const EncryptedSecretBundle& bundle,
                                               std::string_view password);

// A key derived from the password before the bundle is at hand, with the salt it was derived
// for: a restore reads the salt ahead, so that the derivation runs while the snapshot arrives.
struct KeyDerivedAhead {
  std::string salt;
  SnapshotKey key;
};
// The same opening with that key when the bundle's salt is its salt (derived from the same
// password), and with a key of its own otherwise; nothing ahead is the plain opening.
Result<SecretBackupPayload> open_secret_backup(const EncryptedSecretBundle& bundle,
                                               std::string_view password,
                                               const KeyDerivedAhead* ahead);

// The sealed plaintext: compact JSON, members in declared order, provider null when none.
std::string secret_payload_plaintext(const SecretBackupPayload& payload);
Result<SecretBackupPayload> parse_secret_backup_payload(std::string_view bytes);

}  // namespace qv::sync
