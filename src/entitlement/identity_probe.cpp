/*
 * Looks at what a workspace keeps of a device and copies a verified device into it. A probe pairs
 * the record read from a given path with a search of the vault's fallback file and manifest for
 * device credential names. Copying stores the key, then the record that names it, and removes a
 * superseded vault entry last, so a record is written only once its key is stored.
 */
#include "entitlement/identity_probe.h"

#include <algorithm>
#include <optional>
#include <system_error>

#include "entitlement/device_key_store.h"
#include "entitlement/platform_error.h"
#include "support/ids.h"
#include "workspace/vault_files.h"
#include "workspace/vault_keys.h"

namespace qv::entitlement {
namespace {

namespace fs = std::filesystem;

bool vault_names_device_credential(const fs::path& workspace) {
  const fs::path fallback = workspace::vault_fallback_path(workspace);
  std::error_code error;
  const bool fallback_exists = fs::exists(fallback, error);
  // A failed existence check counts as a hit; a file that is merely absent sets no error.
  if (error) return true;
  if (fallback_exists) {
    const auto document = workspace::read_vault_fallback_file(fallback);
    if (!document) return true;
    for (const auto& [name, entry] : document->entries) {
      if (workspace::is_device_credential_key(name)) return true;
    }
  }
  const fs::path manifest = workspace::secrets_manifest_path(workspace);
  // The manifest is consulted only when the fallback file gave no hit.
  if (!workspace::vault_file_exists(manifest)) return false;
  const auto document = workspace::read_secrets_manifest_file(manifest);
  if (!document) return false;
  return std::ranges::any_of(document->key_descriptors, [](const auto& descriptor) {
    return workspace::is_device_credential_key(descriptor.key);
  });
}

}  // namespace

IdentityProbe probe_identity_source(IdentitySource source, const fs::path& workspace_dir,
                                    const fs::path& record_path) {
  return IdentityProbe{read_device_identity(record_path), workspace_dir, source,
                       vault_names_device_credential(workspace_dir)};
}

void persist_verified_identity(const fs::path& workspace, const IdentityProbe& probe,
                               const VerifiedDevice& device) {
  const fs::path target = probe.source == IdentitySource::legacy ? recovered_legacy_path(workspace)
                                                                 : device_identity_path(workspace);
  // The copy the target names now, when it holds this very key: the new copy replaces it.
  std::optional<std::string> replaced_credential;
  if (const auto stored = read_device_identity(target);
      const auto* record = std::get_if<DeviceIdentity>(&stored)) {
    const auto key = read_device_private_key(workspace, *record);
    const bool same_key = key && key->seed == device.signing_key.seed;
    if (same_key && record->device_id == device.record.device_id &&
        record->user_id == device.record.user_id) {
      return;
    }
    // Set only for the same key under changed ids. When the stored copy holds another key, its
    // record is overwritten but its vault entry stays.
    if (same_key) replaced_credential = record->credential_id;
  }
  const std::string credential_id = new_uuid_v4();
  if (!store_device_private_key(workspace, credential_id, seed_base64(device.signing_key))) return;
  DeviceIdentity copy = device.record;
  copy.credential_id = credential_id;
  copy.pending_first_registration = false;
  // Without a record naming it the new key could not be found again, so a failed write takes it
  // back out.
  if (auto written = write_device_identity(target, copy); !written) {
    (void)remove_device_private_key(workspace, credential_id);
    write_diagnostic_line("[platform-recovery] 保存设备记录失败：" + written.error());
    return;
  }
  // The old entry goes only after the new one reads back with the same seed, so the key is not
  // lost if the new entry turns out unreadable.
  const auto stored_back = read_device_private_key(workspace, copy);
  if (replaced_credential && *replaced_credential != credential_id && stored_back &&
      stored_back->seed == device.signing_key.seed) {
    (void)remove_device_private_key(workspace, *replaced_credential);
  }
}

}  // namespace qv::entitlement
