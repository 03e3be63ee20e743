// The predecessor's secure-settings file into the workspace vault: the API keys it can read
// become vault secrets under the workspace's key names, payloads it cannot read are kept unread
// as opaque entries, and a summary says what was done. Secrets the workspace held before stay.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "importer/legacy_secure_settings.h"
#include "importer/legacy_values.h"
#include "platform/credential_store.h"
#include "support/result.h"

namespace qv::importer {

struct LegacySecretsImportSummary {
  std::vector<std::string> imported_keys;
  std::vector<std::string> opaque_keys;
  std::vector<std::string> warnings;
  std::uint32_t imported_secret_count = 0;
  std::uint32_t opaque_secret_count = 0;
};

// The value each vault key held before the conversion wrote it (nothing: there was none), so a
// failed migration can put the credential store back as it was.
struct VaultValueBefore {
  std::string key;
  std::optional<std::string> value;
};
// The values in the order they were replaced. `persist`, when set, records them durably before
// each write (a crash mid-way must not lose the values written over); its failure stops the
// write.
struct VaultWriteJournal {
  std::vector<VaultValueBefore> entries;
  std::function<Status(const std::vector<VaultValueBefore>&)> persist;
};

// The decoded text, nothing while the entry is still encrypted, or the reason it cannot be read.
Result<std::optional<std::string>> decode_legacy_secure_value(
    std::string_view legacy_key, const LegacySecureSettingEntry& entry);

// Fails with one message; what was already written is said in the journal (values) and by the
// caller's snapshot of the two vault files.
Result<LegacySecretsImportSummary> import_legacy_secure_settings(
    const std::filesystem::path& workspace_root, const std::filesystem::path& staged_file,
    VaultWriteJournal& journal, platform::CredentialStore& store);

// Puts every journalled key back (a key that did not exist is deleted), latest write first;
// one warning per key that could not be restored. True when every key went back.
bool restore_vault_values(const std::vector<VaultValueBefore>& journal,
                          platform::CredentialStore& store, ImportWarnings& warnings);

}  // namespace qv::importer
