/*
 * Writes the vault's records as JSON objects, one overload for each record. A writer's member
 * names have to match those in the record's description in the header, because text written under
 * another name would not be read back into the field. The two document writers pass their whole
 * collections on, so the form of one descriptor or one fallback entry is settled only in its own
 * overload.
 */
#include "workspace/vault_records.h"

namespace qv::workspace {

void write_json(JsonWriter& out, const SecretKeyDescriptor& descriptor) {
  JsonObjectWriter object(out);
  object.member("key", descriptor.key);
  object.member("provider", descriptor.provider);
  object.member("purpose", descriptor.purpose);
  object.member("updatedAtEpochMs", descriptor.updated_at_epoch_ms);
  // Absence stands for false when the manifest is read, since the description declares this member
  // with a default.
  if (descriptor.pending) object.member("pending", true);
}

void write_json(JsonWriter& out, const SecretsManifestDocument& manifest) {
  JsonObjectWriter object(out);
  object.member("schemaVersion", manifest.schema_version);
  object.member("vaultBackend", manifest.vault_backend);
  object.member("encryptedAtRest", manifest.encrypted_at_rest);
  object.member("keyDescriptors", manifest.key_descriptors);
  object.member("warnings", manifest.warnings);
  object.member("updatedAtEpochMs", manifest.updated_at_epoch_ms);
}

void write_json(JsonWriter& out, const VaultFallbackEntry& entry) {
  JsonObjectWriter object(out);
  object.member("encoding", entry.encoding);
  object.member("encrypted", entry.encrypted);
  // Written as held, with no sealing here: for a utf8_plaintext entry this is the secret itself.
  object.member("value", entry.value);
  object.member("importedFrom", entry.imported_from);
  object.member("importedAtEpochMs", entry.imported_at_epoch_ms);
}

void write_json(JsonWriter& out, const VaultFallbackDocument& fallback) {
  JsonObjectWriter object(out);
  object.member("schemaVersion", fallback.schema_version);
  object.member("entries", fallback.entries);
  object.member("updatedAtEpochMs", fallback.updated_at_epoch_ms);
}

void write_json(JsonWriter& out, const SecretBackupEntry& entry) {
  JsonObjectWriter object(out);
  object.member("key", entry.key);
  object.member("provider", entry.provider);
  object.member("purpose", entry.purpose);
  object.member("value", entry.value);
}

}  // namespace qv::workspace
