/*
 * Joins each vault command to its operation. QV_TRY returns the root's failure early, so an
 * operation runs only once the workspace folder is known. The inventory call leaves its store
 * argument at the default, the system credential store.
 */
#include "workspace/vault_commands.h"

#include "platform/paths.h"
#include "workspace/vault_read.h"

namespace qv::workspace {

Result<SecretVaultStatus> get_secret_vault_status_body() {
  return build_secret_vault_status(QV_TRY(platform::resolve_workspace_root()));
}

Result<SecretInventorySnapshot> get_secret_inventory_snapshot_body() {
  return build_secret_inventory_snapshot(QV_TRY(platform::resolve_workspace_root()));
}

Result<std::optional<std::string>> read_secret_value_body(const std::string& key) {
  return read_secret(QV_TRY(platform::resolve_workspace_root()), key);
}

Result<SecretInventorySnapshot> write_secret_value_body(const SecretValueWriteInput& input) {
  return write_secret(QV_TRY(platform::resolve_workspace_root()), input);
}

}  // namespace qv::workspace
