// The vault's inventory: every registered secret and every fallback entry without a
// descriptor, with the vault's assessment. Device-credential keys are left out. The WebDAV
// snapshot reads each listed key with read_secret.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/credential_store.h"
#include "platform/secret_service_credential_store.h"
#include "support/json_writer.h"
#include "support/result.h"
#include "workspace/vault_records.h"

namespace qv::workspace {

struct SecretInventoryEntry {
  std::string key;
  std::optional<std::string> provider;
  std::string purpose;
  std::uint64_t updated_at_epoch_ms = 0;
  bool is_configured = false;
};

struct SecretInventorySnapshot {
  VaultBackend backend = VaultBackend::unconfigured;
  bool encrypted_at_rest = false;
  std::vector<std::string> warnings;
  std::uint64_t updated_at_epoch_ms = 0;      // the later of the two documents' stamps
  std::vector<SecretInventoryEntry> entries;  // sorted by key
};

inline constexpr std::string_view kOrphanFallbackPurpose =
    "Secret value present in vault fallback without a manifest descriptor.";

// Writes nothing, except the new manifest that loading creates when there is none. Fails with
// the message of loading either file.
Result<SecretInventorySnapshot> build_secret_inventory_snapshot(
    const std::filesystem::path& workspace,
    platform::CredentialStore& store = platform::system_credential_store());

void write_json(JsonWriter& out, const SecretInventoryEntry& entry);
void write_json(JsonWriter& out, const SecretInventorySnapshot& snapshot);

}  // namespace qv::workspace
