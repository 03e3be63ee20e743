// Judging the vault: where each registered secret's value is, and the vault's status, backend
// and warnings that follow. Asks the credential store once per descriptor; never fails (a
// store failure counts as "not in the store").
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/credential_store.h"
#include "support/json_enum.h"
#include "workspace/vault_records.h"

namespace qv::workspace {

enum class SecretLocation { CredentialManager, FallbackPlaintext, FallbackOpaque, Missing };

enum class VaultHealthStatus { ready, needs_configuration, degraded };

constexpr std::array<JsonEnumVariant<VaultHealthStatus>, 3> describe_enum(
    std::type_identity<VaultHealthStatus>) {
  return {{{"ready", VaultHealthStatus::ready},
           {"needs_configuration", VaultHealthStatus::needs_configuration},
           {"degraded", VaultHealthStatus::degraded}}};
}

struct VaultHealth {
  std::vector<std::string> warnings;  // never empty
  bool encrypted_at_rest = false;
  VaultHealthStatus status = VaultHealthStatus::needs_configuration;
  VaultBackend backend = VaultBackend::unconfigured;
};

using VaultFallbackEntries = std::map<std::string, VaultFallbackEntry>;

// The key is used exactly as given.
SecretLocation locate_secret_value(platform::CredentialStore& store, std::string_view key,
                                   const VaultFallbackEntries& entries);

// "ready" when every descriptor's value is in the store, "degraded" when some value is found
// only in the fallback file or missing while others exist, "needs_configuration" when there is
// nothing at all.
VaultHealth assess_vault_health(platform::CredentialStore& store,
                                const std::vector<SecretKeyDescriptor>& descriptors,
                                const VaultFallbackEntries& entries);

}  // namespace qv::workspace
