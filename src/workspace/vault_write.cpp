#include "workspace/vault_write.h"

#include <algorithm>
#include <system_error>

#include "support/atomic_write.h"
#include "support/clock.h"
#include "support/file_text.h"
#include "support/unicode_trim.h"
#include "workspace/vault_files.h"
#include "workspace/vault_health.h"
#include "workspace/vault_keys.h"
#include "workspace/workspace_file_lock.h"
#include "workspace/workspace_messages.h"

namespace qv::workspace {
namespace {

void remove_descriptors(SecretsManifestDocument& manifest, std::string_view key) {
  std::erase_if(manifest.key_descriptors,
                [&](const SecretKeyDescriptor& descriptor) { return descriptor.key == key; });
}

bool has_descriptor(const SecretsManifestDocument& manifest, std::string_view key) {
  return std::ranges::any_of(manifest.key_descriptors, [&](const SecretKeyDescriptor& descriptor) {
    return descriptor.key == key;
  });
}

std::optional<std::string> descriptor_provider(const SecretValueWriteInput& request,
                                               std::string_view key) {
  if (request.provider) {
    if (auto id = canonical_provider_id(*request.provider)) return id;
  }
  return provider_id_from_key(key);
}

std::string descriptor_purpose(const SecretValueWriteInput& request) {
  if (request.purpose) {
    const std::string_view purpose = support::trim_unicode_whitespace(*request.purpose);
    if (!purpose.empty()) return std::string(purpose);
  }
  return std::string(kDefaultSecretPurpose);
}

// Sorted, with the vault's assessment of what it now holds.
Status save_assessed_manifest(const std::filesystem::path& workspace,
                              platform::CredentialStore& store, SecretsManifestDocument& manifest,
                              const VaultFallbackDocument& fallback) {
  std::ranges::stable_sort(manifest.key_descriptors, {}, &SecretKeyDescriptor::key);
  const VaultHealth health = assess_vault_health(store, manifest.key_descriptors, fallback.entries);
  manifest.vault_backend = health.backend;
  manifest.encrypted_at_rest = health.encrypted_at_rest;
  manifest.warnings = health.warnings;
  return save_secrets_manifest(workspace, manifest);
}

}  // namespace

Status move_plaintext_entries_to_store(platform::CredentialStore& store,
                                       SecretsManifestDocument& manifest,
                                       VaultFallbackDocument& fallback, std::string_view except_key,
                                       std::uint64_t now) {
  for (auto it = fallback.entries.begin(); it != fallback.entries.end();) {
    const auto& [key, entry] = *it;
    if (entry.encoding != VaultValueEncoding::utf8_plaintext || key == except_key) {
      ++it;
      continue;
    }
    const std::string target = vault_credential_target(key);
    auto stored = platform::credential_manager_read(store, target);
    if (!stored || !*stored) {
      QV_TRY_STATUS(platform::credential_manager_write(store, target, entry.value));
    }
    if (!is_device_credential_key(key) && !has_descriptor(manifest, key)) {
      manifest.key_descriptors.push_back({.key = key,
                                          .provider = provider_id_from_key(key),
                                          .purpose = std::string(kDefaultSecretPurpose),
                                          .updated_at_epoch_ms = now});
    }
    it = fallback.entries.erase(it);
  }
  return {};
}

namespace {

// Each pending descriptor is kept (no longer pending) when a value for its key is there, in the
// store or still in the fallback file, and dropped when there is none. A key the store cannot be
// asked about stays pending, and the first such failure is answered.
Status settle_pending_descriptors(platform::CredentialStore& store,
                                  SecretsManifestDocument& manifest,
                                  const VaultFallbackDocument& fallback) {
  std::optional<std::string> unreadable;
  std::erase_if(manifest.key_descriptors, [&](SecretKeyDescriptor& descriptor) {
    if (!descriptor.pending) return false;
    if (fallback.entries.contains(descriptor.key)) {
      descriptor.pending = false;
      return false;
    }
    auto stored = platform::credential_manager_read(store, vault_credential_target(descriptor.key));
    if (!stored) {
      unreadable = stored.error();
      return false;
    }
    descriptor.pending = false;
    return !stored->has_value();
  });
  if (unreadable) return failure(*unreadable);
  return {};
}

}  // namespace

Status settle_pending_secrets(const std::filesystem::path& workspace,
                              platform::CredentialStore& store) {
  const auto files = QV_TRY(lock_workspace_files(workspace));
  if (!vault_file_exists(secrets_manifest_path(workspace))) return {};
  auto manifest = QV_TRY(load_secrets_manifest(workspace));
  if (std::ranges::none_of(manifest.key_descriptors, &SecretKeyDescriptor::pending)) return {};
  auto fallback = QV_TRY(load_vault_fallback(workspace));
  const Status settled = settle_pending_descriptors(store, manifest, fallback);
  QV_TRY_STATUS(save_assessed_manifest(workspace, store, manifest, fallback));
  return settled;
}

namespace {

// Registers `key` as pending before its value changes in the store: as a new descriptor when it
// has none (a removal too, for a value the manifest lost), else on the one it has.
void mark_pending(SecretsManifestDocument& manifest, SecretKeyDescriptor fresh) {
  const auto found =
      std::ranges::find(manifest.key_descriptors, fresh.key, &SecretKeyDescriptor::key);
  if (found != manifest.key_descriptors.end()) {
    found->pending = true;
    return;
  }
  fresh.pending = true;
  manifest.key_descriptors.push_back(std::move(fresh));
}

// The store's side of a write: the fallback's plaintext values, then the key's own value.
Status change_stored_values(platform::CredentialStore& store, SecretsManifestDocument& manifest,
                            VaultFallbackDocument& fallback, const std::string& key,
                            std::string_view value, const SecretKeyDescriptor& descriptor,
                            std::uint64_t now) {
  QV_TRY_STATUS(move_plaintext_entries_to_store(store, manifest, fallback, key, now));
  const std::string target = vault_credential_target(key);
  if (!value.empty()) {
    QV_TRY_STATUS(platform::credential_manager_write(store, target, value));
    fallback.entries.erase(key);
    remove_descriptors(manifest, key);
    manifest.key_descriptors.push_back(descriptor);
  } else {
    QV_TRY_STATUS(platform::credential_manager_delete(store, target));
    fallback.entries.erase(key);
    remove_descriptors(manifest, key);
  }
  return {};
}

}  // namespace

Result<SecretInventorySnapshot> write_secret(const std::filesystem::path& workspace,
                                             const SecretValueWriteInput& request,
                                             platform::CredentialStore& store) {
  const std::string key(support::trim_unicode_whitespace(request.key));
  if (key.empty()) return failure(std::string(kSecretKeyRequired));
  if (is_device_credential_key(key)) return failure(std::string(kDeviceCredentialReserved));

  // From the read of the two files to the last write of them: a write of another process in
  // between would be lost, and its key would drop out of the inventory.
  const auto files = QV_TRY(lock_workspace_files(workspace));

  auto manifest = QV_TRY(load_secrets_manifest(workspace));
  const std::string manifest_before = QV_TRY(read_file_bytes(secrets_manifest_path(workspace)));
  auto fallback = QV_TRY(load_vault_fallback(workspace));
  const auto now = static_cast<std::uint64_t>(QV_TRY(now_epoch_ms()));
  const std::string_view value = support::trim_unicode_whitespace(request.value);
  const SecretKeyDescriptor descriptor{.key = key,
                                       .provider = descriptor_provider(request, key),
                                       .purpose = descriptor_purpose(request),
                                       .updated_at_epoch_ms = now};

  // Every key whose value this write changes in the store is recorded before the store is
  // touched: a process killed after the store's write would otherwise leave a value no
  // manifest names, and which a snapshot then leaves out.
  for (const auto& [moved, entry] : fallback.entries) {
    if (entry.encoding != VaultValueEncoding::utf8_plaintext || moved == key ||
        is_device_credential_key(moved)) {
      continue;
    }
    mark_pending(manifest, {.key = moved,
                            .provider = provider_id_from_key(moved),
                            .purpose = std::string(kDefaultSecretPurpose),
                            .updated_at_epoch_ms = now});
  }
  mark_pending(manifest, descriptor);
  QV_TRY_STATUS(save_secrets_manifest(workspace, manifest));

  if (auto changed = change_stored_values(store, manifest, fallback, key, value, descriptor, now);
      !changed) {
    // The store refused the change: what it holds is what the manifest named before, and the
    // fallback file still holds any value not yet moved. Should the manifest not go back, a
    // start settles its pending records.
    (void)replace_file_atomically(secrets_manifest_path(workspace), manifest_before);
    return failure(changed.error());
  }
  for (SecretKeyDescriptor& registered : manifest.key_descriptors) registered.pending = false;
  QV_TRY_STATUS(save_assessed_manifest(workspace, store, manifest, fallback));

  if (fallback.entries.empty()) {
    const auto path = vault_fallback_path(workspace);
    if (vault_file_exists(path)) {
      std::error_code error;
      std::filesystem::remove(path, error);
      if (error) {
        return failure(
            fill_message(kRemoveFileFailed, {{"path", path.string()}, {"cause", error.message()}}));
      }
    }
  } else {
    QV_TRY_STATUS(save_vault_fallback(workspace, fallback));
  }
  return build_secret_inventory_snapshot(workspace, store);
}

}  // namespace qv::workspace
