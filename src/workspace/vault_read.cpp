#include "workspace/vault_read.h"

#include <array>

#include "support/unicode_trim.h"
#include "workspace/vault_files.h"
#include "workspace/vault_keys.h"

namespace qv::workspace {

Result<std::optional<std::string>> read_secret(const std::filesystem::path& workspace,
                                               std::string_view key,
                                               platform::CredentialStore& store) {
  const std::string_view trimmed = support::trim_unicode_whitespace(key);
  if (trimmed.empty() || is_device_credential_key(trimmed)) return std::optional<std::string>();

  // A failing credential store is taken like a missing credential, so that a value kept in
  // the fallback file is still found; with no such value the store's failure is the answer,
  // since "no secret" would hide why the secret cannot be had.
  auto stored = platform::credential_manager_read(store, vault_credential_target(trimmed));
  if (stored && *stored) return std::move(*stored);

  const auto fallback = QV_TRY(load_vault_fallback(workspace));
  const auto entry = fallback.entries.find(std::string(trimmed));
  if (entry != fallback.entries.end() &&
      entry->second.encoding == VaultValueEncoding::utf8_plaintext) {
    return std::optional<std::string>(entry->second.value);
  }
  if (!stored) return failure(stored.error());
  return std::optional<std::string>();
}

LegacyDeviceKeys read_legacy_device_key_targets(platform::CredentialStore& store) {
  static constexpr std::array<std::string_view, 2> kTargets{"Quorvane/platform.device.private_key",
                                                            "Vendrasi/platform.device.private_key"};
  LegacyDeviceKeys found;
  for (const std::string_view target : kTargets) {
    auto value = platform::credential_manager_read(store, target);
    if (!value) {
      found.all_reads_succeeded = false;
    } else if (*value) {
      found.values.push_back(std::move(**value));
    }
  }
  return found;
}

}  // namespace qv::workspace
