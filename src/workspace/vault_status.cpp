/*
 * Reports the state of the vault as it is at the moment of the call. The manifest and the fallback
 * file are loaded, their keys and entries are assessed against the credential store, and the
 * result is joined with the two paths. The backend and warnings saved in the manifest are not
 * used, so the answer can differ from them.
 */
#include "workspace/vault_status.h"

#include "support/display_path.h"
#include "workspace/vault_files.h"

namespace qv::workspace {

Result<SecretVaultStatus> build_secret_vault_status(const std::filesystem::path& workspace,
                                                    platform::CredentialStore& store) {
  const auto manifest = QV_TRY(load_secrets_manifest(workspace));
  const auto fallback = QV_TRY(load_vault_fallback(workspace));
  const auto fallback_file = vault_fallback_path(workspace);
  // Asked of the file system, because a file that is there but holds no entries still calls for
  // the warning.
  const bool fallback_exists = vault_file_exists(fallback_file);

  VaultHealth health = assess_vault_health(store, manifest.key_descriptors, fallback.entries);
  // Added after the assessment, so it comes last and changes neither the backend nor the status.
  if (fallback_exists) health.warnings.emplace_back(kFallbackFileWarning);
  // The count takes in pending descriptors too.
  return SecretVaultStatus{
      .backend = health.backend,
      .encrypted_at_rest = health.encrypted_at_rest,
      .status = health.status,
      .warnings = std::move(health.warnings),
      .manifest_path = display_path(secrets_manifest_path(workspace)),
      .fallback_path = display_path(fallback_file),
      .registered_secret_count = manifest.key_descriptors.size(),
  };
}

void write_json(JsonWriter& out, const SecretVaultStatus& status) {
  JsonObjectWriter object(out);
  object.member("backend", status.backend);
  object.member("encryptedAtRest", status.encrypted_at_rest);
  object.member("status", status.status);
  object.member("warnings", status.warnings);
  object.member("manifestPath", status.manifest_path);
  object.member("fallbackPath", status.fallback_path);
  object.member("registeredSecretCount", status.registered_secret_count);
}

}  // namespace qv::workspace
