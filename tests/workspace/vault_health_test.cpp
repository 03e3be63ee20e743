/*
 * Runs assess_vault_health over a table: each row gives registered descriptors and fallback
 * entries and expects one status, one backend, one encryption flag and an exact list of warnings.
 * A single in-memory store serves all rows, so a row picks its outcome by the keys it registers:
 * in.store has a value, failing gives an error on read, and the rest have nothing stored. No
 * workspace folder is needed, because the descriptors and entries are built in memory.
 */
#include "workspace/vault_health.h"

#include <gtest/gtest.h>

#include "platform/credential_store_in_memory.h"
#include "workspace/vault_files.h"

namespace qv::workspace {
namespace {

// Rows differ only in the key, which decides what the store is asked for: in.store is looked up as
// Quorvane/in.store.
SecretKeyDescriptor descriptor(std::string key) {
  return {
      .key = std::move(key), .provider = std::nullopt, .purpose = "p", .updated_at_epoch_ms = 1};
}

VaultFallbackEntry entry(VaultValueEncoding encoding) {
  return {.encoding = encoding,
          .encrypted = false,
          .value = "v",
          .imported_from = "x",
          .imported_at_epoch_ms = 1};
}

TEST(AssessVaultHealth, WordsTheStateOfEveryRegisteredSecret) {
  platform::InMemoryCredentialStore store;
  store.put("Quorvane/in.store", "v");
  // A read error counts like an absent value: the row that registers in.store and failing expects
  // one missing secret and a degraded vault, not a failed assessment.
  store.fail_reads_of("Quorvane/failing", 5);
  const auto plain = entry(VaultValueEncoding::utf8_plaintext);
  const auto opaque = entry(VaultValueEncoding::legacy_safe_storage_base64);
  const std::string backed = "Active secret descriptors are backed by the Secret Service.";
  const std::string plaintext =
      "Plaintext secret values remain in vault-fallback.json; migrate or clear them to remove "
      "degraded storage.";

  // A missing value degrades the vault only beside a stored one; with nothing stored at all the
  // result is needs_configuration. The encrypted flag is true just for the row whose one secret is
  // in the store and which has no fallback entry.
  const struct {
    const char* name;
    std::vector<SecretKeyDescriptor> descriptors;
    VaultFallbackEntries entries;
    VaultHealthStatus status;
    VaultBackend backend;
    bool encrypted;
    std::vector<std::string> warnings;
  } cases[] = {
      {"empty",
       {},
       {},
       VaultHealthStatus::needs_configuration,
       VaultBackend::unconfigured,
       false,
       {std::string(kVaultUnconfiguredWarning), std::string(kVaultNoPlaintextWarning)}},
      {"all in store",
       {descriptor("in.store")},
       {},
       VaultHealthStatus::ready,
       VaultBackend::os_keyring,
       true,
       {backed}},
      {"one missing",
       {descriptor("in.store"), descriptor("failing")},
       {},
       VaultHealthStatus::degraded,
       VaultBackend::os_keyring,
       false,
       {"1 active secret descriptor(s) are missing values and require re-entry."}},
      {"only missing",
       {descriptor("gone")},
       {},
       VaultHealthStatus::needs_configuration,
       VaultBackend::unconfigured,
       false,
       {"1 active secret descriptor(s) are missing values and require re-entry."}},
      {"opaque orphan",
       {},
       {{"legacy.a", opaque}},
       VaultHealthStatus::degraded,
       VaultBackend::file_fallback,
       false,
       {"1 opaque legacy safeStorage payload(s) remain in fallback storage and still require "
        "manual migration."}},
      {"plain registered and opaque orphan",
       {descriptor("k")},
       {{"k", plain}, {"legacy.a", opaque}},
       VaultHealthStatus::degraded,
       VaultBackend::file_fallback,
       false,
       {plaintext,
        "1 opaque legacy safeStorage payload(s) remain in fallback storage and still require "
        "manual migration."}},
  };
  for (const auto& c : cases) {
    const VaultHealth health = assess_vault_health(store, c.descriptors, c.entries);
    EXPECT_EQ(health.status, c.status) << c.name;
    EXPECT_EQ(health.backend, c.backend) << c.name;
    EXPECT_EQ(health.encrypted_at_rest, c.encrypted) << c.name;
    // The lists are compared whole, so the order of the warnings counts too: plaintext comes
    // before opaque payloads.
    EXPECT_EQ(health.warnings, c.warnings) << c.name;
  }
}

}  // namespace
}  // namespace qv::workspace
