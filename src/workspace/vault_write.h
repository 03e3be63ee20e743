// Storing and clearing secrets: the one way other subsystems put a secret into the vault. The
// value goes to the credential store and the secret is registered in the manifest; an empty
// value clears it. No value is ever written to a file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/credential_store.h"
#include "platform/secret_service_credential_store.h"
#include "support/result.h"
#include "workspace/settings_inputs.h"
#include "workspace/vault_inventory.h"
#include "workspace/vault_records.h"

namespace qv::workspace {

// The request to store or clear one secret: `key`, `provider` (a provider name for the
// descriptor), `purpose` (a sentence for the descriptor) and `value` (empty after trimming:
// clear). The record is read from command arguments by the command surface.

inline constexpr std::string_view kDefaultSecretPurpose = "Desktop AI runtime credential.";

// Stores (or clears) the secret under the trimmed key and answers the inventory that follows.
// The value is trimmed. The descriptor's provider is the canonical id of the request's provider,
// else the id the key names ("provider.<id>.api_key"), else none. Plaintext values that older
// workspaces left in the fallback file are moved into the credential store on the way.
// Fails with "secret key is required", "设备凭据只允许由身份恢复模块管理" (device-credential
// keys), the credential store's message (then no file is changed), or a file's message. The key is
// registered in the manifest as pending before the store is touched, and settled after it, so a
// process killed between the two leaves a record the next start settles (settle_pending_secrets),
// never a stored value the manifest does not name.
Result<SecretInventorySnapshot> write_secret(
    const std::filesystem::path& workspace, const SecretValueWriteInput& request,
    platform::CredentialStore& store = platform::system_credential_store());

// The start-up step, under the workspace's file lock: each descriptor a killed write left
// pending is kept (no longer pending) when a value for its key is there, in the credential
// store or still in the fallback file, and dropped when there is none; the manifest is saved.
// A key the store cannot be asked about stays pending for the next start, and the first such
// failure is answered. A workspace without a manifest, or without a pending descriptor, is left
// as it is.
Status settle_pending_secrets(
    const std::filesystem::path& workspace,
    platform::CredentialStore& store = platform::system_credential_store());

// Older workspaces and the legacy import left some secrets as plain text in the fallback file.
// Each one but `except_key` moves into the credential store, unless the store already holds a
// value, which is the one read_secret answers anyway; its entry leaves `fallback`, so the file
// is never rewritten with a secret in the clear. A vault key is registered in `manifest` if it
// was not; a device key is not the vault's to register, and lands under the target the device
// identity looks for. A failed store write stops the move; the caller then saves neither file.
Status move_plaintext_entries_to_store(platform::CredentialStore& store,
                                       SecretsManifestDocument& manifest,
                                       VaultFallbackDocument& fallback, std::string_view except_key,
                                       std::uint64_t now);

}  // namespace qv::workspace
