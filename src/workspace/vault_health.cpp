/*
 * Finds where each registered value lives, counts the results, and derives the status, backend and
 * warnings from those counts. The credential store is asked first and the fallback entries only
 * when it yields nothing. Entries without a descriptor are counted separately: they add warnings,
 * and they decide the status only when no descriptor exists. The store is queried by descriptor
 * key, so a stored value that has no descriptor goes unnoticed.
 */
#include "workspace/vault_health.h"

#include <fmt/format.h>

#include <algorithm>

#include "workspace/vault_files.h"
#include "workspace/vault_keys.h"

namespace qv::workspace {

SecretLocation locate_secret_value(platform::CredentialStore& store, std::string_view key,
                                   const VaultFallbackEntries& entries) {
  // Two layers are tested: the call must succeed and the optional inside it must hold a value. A
  // value present in both places is therefore reported as being in the store, whatever the
  // fallback entry holds.
  auto stored = platform::credential_manager_read(store, vault_credential_target(key));
  if (stored && *stored) return SecretLocation::CredentialManager;
  const auto entry = entries.find(std::string(key));
  if (entry == entries.end()) return SecretLocation::Missing;
  return entry->second.encoding == VaultValueEncoding::utf8_plaintext
             ? SecretLocation::FallbackPlaintext
             : SecretLocation::FallbackOpaque;
}

VaultHealth assess_vault_health(platform::CredentialStore& store,
                                const std::vector<SecretKeyDescriptor>& descriptors,
                                const VaultFallbackEntries& entries) {
  std::size_t in_store = 0, plain_registered = 0, opaque_registered = 0, missing = 0;
  for (const auto& descriptor : descriptors) {
    switch (locate_secret_value(store, descriptor.key, entries)) {
      case SecretLocation::CredentialManager:
        ++in_store;
        break;
      case SecretLocation::FallbackPlaintext:
        ++plain_registered;
        break;
      case SecretLocation::FallbackOpaque:
        ++opaque_registered;
        break;
      case SecretLocation::Missing:
        ++missing;
        break;
    }
  }
  std::size_t plain_orphans = 0, opaque_orphans = 0;
  for (const auto& [key, entry] : entries) {
    // Keys are compared exactly. An entry with a descriptor was already placed by the loop above,
    // so skipping it here keeps it from being counted twice.
    const bool registered = std::ranges::any_of(
        descriptors, [&](const SecretKeyDescriptor& descriptor) { return descriptor.key == key; });
    if (registered) continue;
    if (entry.encoding == VaultValueEncoding::utf8_plaintext) {
      ++plain_orphans;
    } else {
      ++opaque_orphans;
    }
  }

  const std::size_t registered_count = descriptors.size();
  VaultHealth health;
  if (registered_count > 0) {
    // With three descriptors, two in the store and one missing, 2 is not 3 but the sum is above 0,
    // so the vault is degraded. With all three missing the sum is 0 and it needs configuration.
    health.status = in_store == registered_count ? VaultHealthStatus::ready
                    : in_store + plain_registered + opaque_registered > 0
                        ? VaultHealthStatus::degraded
                        : VaultHealthStatus::needs_configuration;
  } else {
    health.status =
        entries.empty() ? VaultHealthStatus::needs_configuration : VaultHealthStatus::degraded;
  }
  // A single value in the store is enough to name the keyring as the backend, even when fallback
  // entries exist beside it.
  health.backend = in_store > 0       ? VaultBackend::os_keyring
                   : !entries.empty() ? VaultBackend::file_fallback
                                      : VaultBackend::unconfigured;
  // The count must be above zero because an empty vault would otherwise pass as 0 == 0 and be
  // reported as encrypted.
  health.encrypted_at_rest = registered_count > 0 && in_store == registered_count;

  if (registered_count == 0 && entries.empty()) {
    health.warnings = {std::string(kVaultUnconfiguredWarning),
                       std::string(kVaultNoPlaintextWarning)};
    return health;
  }
  if (missing > 0) {
    health.warnings.push_back(fmt::format(
        "{} active secret descriptor(s) are missing values and require re-entry.", missing));
  }
  if (plain_registered + plain_orphans > 0) {
    health.warnings.emplace_back(
        "Plaintext secret values remain in vault-fallback.json; migrate or clear them to remove "
        "degraded storage.");
  }
  if (opaque_registered + opaque_orphans > 0) {
    health.warnings.push_back(fmt::format(
        "{} opaque legacy safeStorage payload(s) remain in fallback storage and still require "
        "manual migration.",
        opaque_registered + opaque_orphans));
  }
  // Added only when nothing else was reported. It keeps the list from being empty: without missing
  // values or counted fallback entries, every descriptor here is in the store.
  if (in_store > 0 && health.warnings.empty()) {
    health.warnings.emplace_back(
        "Active secret descriptors are backed by the Secret Service.");
  }
  return health;
}

}  // namespace qv::workspace
