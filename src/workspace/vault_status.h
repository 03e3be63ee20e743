// The vault's status: the assessment of everything the manifest registers and the fallback
// file holds (device-credential keys included, unlike the inventory), the two file paths, and
// whether the fallback file exists at all.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/credential_store.h"
#include "platform/secret_service_credential_store.h"
#include "support/json_writer.h"
#include "support/result.h"
#include "workspace/vault_health.h"
#include "workspace/vault_records.h"

namespace qv::workspace {

struct SecretVaultStatus {
  VaultBackend backend = VaultBackend::unconfigured;
  bool encrypted_at_rest = false;
  VaultHealthStatus status = VaultHealthStatus::needs_configuration;
  std::vector<std::string> warnings;
  std::string manifest_path;  // display path
  std::string fallback_path;  // display path, whether or not the file exists
  std::uint64_t registered_secret_count = 0;
};

inline constexpr std::string_view kFallbackFileWarning =
    "vault-fallback.json detected; plaintext fallback path exists";

// Writes nothing, except the new manifest that loading creates when there is none.
Result<SecretVaultStatus> build_secret_vault_status(
    const std::filesystem::path& workspace,
    platform::CredentialStore& store = platform::system_credential_store());

void write_json(JsonWriter& out, const SecretVaultStatus& status);

}  // namespace qv::workspace
