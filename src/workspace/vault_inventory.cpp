/*
 * Builds one snapshot from the manifest, the fallback document and the credential store. Both
 * documents are loaded first, and either failure ends the call before the store is asked. The
 * filtered descriptors and entries then feed the health assessment and the listing alike, so the
 * totals and the rows describe the same set of keys. The JSON writers below give the member names
 * that readers of the snapshot see.
 */
#include "workspace/vault_inventory.h"

#include <algorithm>
#include <iterator>

#include "workspace/vault_files.h"
#include "workspace/vault_health.h"
#include "workspace/vault_keys.h"

namespace qv::workspace {

Result<SecretInventorySnapshot> build_secret_inventory_snapshot(
    const std::filesystem::path& workspace, platform::CredentialStore& store) {
  const auto manifest = QV_TRY(load_secrets_manifest(workspace));
  const auto fallback = QV_TRY(load_vault_fallback(workspace));

  std::vector<SecretKeyDescriptor> descriptors;
  std::ranges::copy_if(
      manifest.key_descriptors, std::back_inserter(descriptors),
      [](const SecretKeyDescriptor& d) { return !is_device_credential_key(d.key); });
  VaultFallbackEntries entries;
  // Both lists need the filter. If only the descriptors were filtered, a device key's fallback
  // entry would find no descriptor below and be listed as an orphan.
  for (const auto& [key, entry] : fallback.entries) {
    if (!is_device_credential_key(key)) entries.emplace(key, entry);
  }

  const VaultHealth health = assess_vault_health(store, descriptors, entries);
  SecretInventorySnapshot snapshot{
      .backend = health.backend,
      .encrypted_at_rest = health.encrypted_at_rest,
      .warnings = health.warnings,
      .updated_at_epoch_ms = std::max(manifest.updated_at_epoch_ms, fallback.updated_at_epoch_ms),
      .entries = {},
  };
  // The store is asked again here for each descriptor, since the assessment returns totals and not
  // the place of each value. A descriptor without a value is still listed, with is_configured
  // false.
  for (const auto& descriptor : descriptors) {
    snapshot.entries.push_back({
        .key = descriptor.key,
        .provider = descriptor.provider,
        .purpose = descriptor.purpose,
        .updated_at_epoch_ms = descriptor.updated_at_epoch_ms,
        .is_configured =
            locate_secret_value(store, descriptor.key, entries) != SecretLocation::Missing,
    });
  }
  for (const auto& [key, entry] : entries) {
    const bool registered = std::ranges::any_of(
        descriptors, [&](const SecretKeyDescriptor& descriptor) { return descriptor.key == key; });
    if (registered) continue;
    // An orphan has no descriptor to copy from, so its provider is taken from the key's form, its
    // purpose is a fixed text and its time is that of the import. It counts as configured because
    // the entry itself exists.
    snapshot.entries.push_back({
        .key = key,
        .provider = provider_id_from_key(key),
        .purpose = std::string(kOrphanFallbackPurpose),
        .updated_at_epoch_ms = entry.imported_at_epoch_ms,
        .is_configured = true,
    });
  }
  // Merges registered and orphan rows into one key order; rows with equal keys keep the order in
  // which they were added.
  std::ranges::stable_sort(snapshot.entries, {}, &SecretInventoryEntry::key);
  return snapshot;
}

void write_json(JsonWriter& out, const SecretInventoryEntry& entry) {
  JsonObjectWriter object(out);
  object.member("key", entry.key);
  object.member("provider", entry.provider);
  object.member("purpose", entry.purpose);
  object.member("updatedAtEpochMs", entry.updated_at_epoch_ms);
  object.member("isConfigured", entry.is_configured);
}

void write_json(JsonWriter& out, const SecretInventorySnapshot& snapshot) {
  JsonObjectWriter object(out);
  object.member("backend", snapshot.backend);
  object.member("encryptedAtRest", snapshot.encrypted_at_rest);
  object.member("warnings", snapshot.warnings);
  object.member("updatedAtEpochMs", snapshot.updated_at_epoch_ms);
  object.member("entries", snapshot.entries);
}

}  // namespace qv::workspace
