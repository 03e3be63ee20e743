// The bodies of the vault's four commands: each resolves the workspace folder and runs one
// vault operation on the program's credential store. A failure is the message of
// resolve_workspace_root ("failed to resolve app data dir: …") or of the operation, unchanged.
#pragma once

#include <optional>
#include <string>

#include "support/result.h"
#include "workspace/vault_inventory.h"
#include "workspace/vault_status.h"
#include "workspace/vault_write.h"

namespace qv::workspace {

Result<SecretVaultStatus> get_secret_vault_status_body();
Result<SecretInventorySnapshot> get_secret_inventory_snapshot_body();
// The secret as a JSON string, or null when there is none.
Result<std::optional<std::string>> read_secret_value_body(const std::string& key);
// The inventory after the change.
Result<SecretInventorySnapshot> write_secret_value_body(const SecretValueWriteInput& input);

}  // namespace qv::workspace
