// The records of the secret vault's two files, the secrets manifest ("secrets-manifest.json":
// which secrets are registered and how the vault was last assessed) and the fallback file
// ("vault-fallback.json": entries carried over from older workspaces), and the record in which
// one secret travels inside a WebDAV snapshot. Each record is declared for the record readers
// (object and array forms) and has a writer that serves both the compact and indented forms.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "support/json_enum.h"
#include "support/json_writer.h"
#include "support/records/record_reader.h"

namespace qv::workspace {

// Where the vault's values are kept, as last assessed. "stronghold" is read but never produced.
enum class VaultBackend { unconfigured, os_keyring, stronghold, file_fallback };

constexpr std::array<JsonEnumVariant<VaultBackend>, 4> describe_enum(
    std::type_identity<VaultBackend>) {
  return {{{"unconfigured", VaultBackend::unconfigured},
           {"os_keyring", VaultBackend::os_keyring},
           {"stronghold", VaultBackend::stronghold},
           {"file_fallback", VaultBackend::file_fallback}}};
}

// How a fallback entry's value is to be taken: plain text (usable) or a payload sealed by the
// predecessor application, which this program cannot open (opaque).
enum class VaultValueEncoding { utf8_plaintext, legacy_safe_storage_base64 };

constexpr std::array<JsonEnumVariant<VaultValueEncoding>, 2> describe_enum(
    std::type_identity<VaultValueEncoding>) {
  return {{{"utf8_plaintext", VaultValueEncoding::utf8_plaintext},
           {"legacy_safe_storage_base64", VaultValueEncoding::legacy_safe_storage_base64}}};
}

struct SecretKeyDescriptor {
  std::string key;
  std::optional<std::string> provider;
  std::string purpose;
  std::uint64_t updated_at_epoch_ms = 0;
  // Set while a write or removal of the key's value in the credential store may be under way;
  // a process killed meanwhile leaves it, and the next start settles it by looking the store
  // up. Written only when set, so a settled manifest reads as before.
  bool pending = false;
};

constexpr auto describe_record(std::type_identity<SecretKeyDescriptor>) {
  using R = SecretKeyDescriptor;
  return record_description<R>("SecretKeyDescriptor", member("key", &R::key),
                               member("provider", &R::provider), member("purpose", &R::purpose),
                               member("updatedAtEpochMs", &R::updated_at_epoch_ms),
                               defaulted_member("pending", &R::pending));
}

struct SecretsManifestDocument {
  std::uint32_t schema_version = 1;
  VaultBackend vault_backend = VaultBackend::unconfigured;
  bool encrypted_at_rest = false;
  std::vector<SecretKeyDescriptor> key_descriptors;  // sorted by key after every write
  std::vector<std::string> warnings;
  std::uint64_t updated_at_epoch_ms = 0;
};

constexpr auto describe_record(std::type_identity<SecretsManifestDocument>) {
  using R = SecretsManifestDocument;
  return record_description<R>(
      "SecretsManifestDocument", member("schemaVersion", &R::schema_version),
      member("vaultBackend", &R::vault_backend), member("encryptedAtRest", &R::encrypted_at_rest),
      member("keyDescriptors", &R::key_descriptors), member("warnings", &R::warnings),
      member("updatedAtEpochMs", &R::updated_at_epoch_ms));
}

struct VaultFallbackEntry {
  VaultValueEncoding encoding = VaultValueEncoding::utf8_plaintext;
  bool encrypted = false;  // kept and written back as found; never consulted
  std::string value;
  std::string imported_from;
  std::uint64_t imported_at_epoch_ms = 0;
};

constexpr auto describe_record(std::type_identity<VaultFallbackEntry>) {
  using R = VaultFallbackEntry;
  return record_description<R>("VaultFallbackEntry", member("encoding", &R::encoding),
                               member("encrypted", &R::encrypted), member("value", &R::value),
                               member("importedFrom", &R::imported_from),
                               member("importedAtEpochMs", &R::imported_at_epoch_ms));
}

struct VaultFallbackDocument {
  std::uint32_t schema_version = 1;
  std::map<std::string, VaultFallbackEntry> entries;
  std::uint64_t updated_at_epoch_ms = 0;
};

constexpr auto describe_record(std::type_identity<VaultFallbackDocument>) {
  using R = VaultFallbackDocument;
  return record_description<R>("VaultFallbackDocument", member("schemaVersion", &R::schema_version),
                               member("entries", &R::entries),
                               member("updatedAtEpochMs", &R::updated_at_epoch_ms));
}

struct SecretBackupEntry {
  std::string key;
  std::optional<std::string> provider;
  std::string purpose;
  std::string value;
};

constexpr auto describe_record(std::type_identity<SecretBackupEntry>) {
  using R = SecretBackupEntry;
  return record_description<R>("SecretBackupEntry", member("key", &R::key),
                               member("provider", &R::provider), member("purpose", &R::purpose),
                               member("value", &R::value));
}

void write_json(JsonWriter& out, const SecretKeyDescriptor& descriptor);
void write_json(JsonWriter& out, const SecretsManifestDocument& manifest);
void write_json(JsonWriter& out, const VaultFallbackEntry& entry);
void write_json(JsonWriter& out, const VaultFallbackDocument& fallback);
void write_json(JsonWriter& out, const SecretBackupEntry& entry);

}  // namespace qv::workspace
