// Reading secrets: the one way other subsystems reach a secret's value, and the look-up of a
// device key left under the vault's naming by older versions.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/credential_store.h"
#include "platform/secret_service_credential_store.h"
#include "support/result.h"

namespace qv::workspace {

// The secret stored under the key (trimmed), or nothing. The credential store is asked first
// (an empty value counts); when it has nothing or fails, a plaintext entry of the fallback file
// (kept from older workspaces) answers, and an opaque entry gives nothing. Empty and
// device-credential keys have no value, without looking anywhere. Fails when the fallback file
// must be consulted and cannot be read or parsed, and with the store's failure when the store
// failed and the file has no plaintext value either. Writes nothing, reads no manifest.
Result<std::optional<std::string>> read_secret(
    const std::filesystem::path& workspace, std::string_view key,
    platform::CredentialStore& store = platform::system_credential_store());

struct LegacyDeviceKeys {
  std::vector<std::string> values;  // those found, in the order the targets are read
  bool all_reads_succeeded = true;
};

// Reads "Quorvane/platform.device.private_key", then "Vendrasi/platform.device.private_key";
// a failed read adds nothing and clears `all_reads_succeeded`.
LegacyDeviceKeys read_legacy_device_key_targets(
    platform::CredentialStore& store = platform::system_credential_store());

}  // namespace qv::workspace
