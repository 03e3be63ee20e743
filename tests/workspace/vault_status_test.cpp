/*
 * Checks the two summaries drawn from the manifest, the fallback file and the credential store:
 * the vault status, with its count and warnings, and the inventory, which lists the secrets. Each
 * test places its JSON files first, if it needs them, and then builds the summaries. Some replies
 * are compared as whole compact JSON, so renaming or reordering a field breaks these tests as
 * well.
 */
#include "workspace/vault_status.h"

#include <gtest/gtest.h>

#include "workspace/vault_fixture.h"
#include "workspace/vault_inventory.h"

namespace qv::workspace {
namespace {

using VaultStatus = VaultTest;

TEST_F(VaultStatus, FreshWorkspaceNeedsConfigurationAndGetsItsManifest) {
  auto status = build_secret_vault_status(workspace, store);
  ASSERT_TRUE(status) << status.error();
  EXPECT_EQ(write_compact_json(*status),
            R"({"backend":"unconfigured","encryptedAtRest":false,"status":"needs_configuration",)"
            R"("warnings":[")" +
                std::string(kVaultUnconfiguredWarning) + R"(",")" +
                std::string(kVaultNoPlaintextWarning) + R"("],"manifestPath":")" +
                manifest_file().string() + R"(","fallbackPath":")" + fallback_file().string() +
                R"(","registeredSecretCount":0})");
  // Asking for the status is not a pure read: it leaves a manifest behind, but it does not create
  // a fallback file.
  EXPECT_TRUE(std::filesystem::exists(manifest_file()));
  EXPECT_FALSE(std::filesystem::exists(fallback_file()));

  auto inventory = build_secret_inventory_snapshot(workspace, store);
  ASSERT_TRUE(inventory) << inventory.error();
  EXPECT_TRUE(inventory->entries.empty());
  auto manifest = read_secrets_manifest_file(manifest_file());
  ASSERT_TRUE(manifest) << manifest.error();
  // Both stamps may fall within the same millisecond, so equality has to pass.
  EXPECT_GE(inventory->updated_at_epoch_ms, manifest->updated_at_epoch_ms)
      << "the missing fallback document is stamped with the time of the call";
}

// The presence of the file is enough: a fresh workspace has two warnings, and a file without
// entries makes it three.
TEST_F(VaultStatus, AnExistingFallbackFileAddsTheLastWarningEvenWhenEmpty) {
  write_fallback("{}");
  auto status = build_secret_vault_status(workspace, store);
  ASSERT_TRUE(status) << status.error();
  EXPECT_EQ(status->status, VaultHealthStatus::needs_configuration);
  ASSERT_EQ(status->warnings.size(), 3u);
  EXPECT_EQ(status->warnings.back(), kFallbackFileWarning);
}

TEST_F(VaultStatus, DeviceKeysCountInTheStatusButStayOutOfTheInventory) {
  write_manifest(R"([{"key":"platform.device.private_key","provider":null,"purpose":"p",)"
                 R"("updatedAtEpochMs":3}])");
  write_fallback(R"({"legacy.platform.device.seed":)" +
                 fallback_entry("legacy_safe_storage_base64", "AA==") +
                 R"(,"provider.exa_pool.api_key":)" +
                 fallback_entry("legacy_safe_storage_base64", "QQ==") + "}");
  auto status = build_secret_vault_status(workspace, store);
  ASSERT_TRUE(status) << status.error();
  // Only manifest descriptors are counted, so the two fallback entries do not raise this to three.
  EXPECT_EQ(status->registered_secret_count, 1u);
  // Opaque entries alone would make the vault degraded, but here a secret is registered and no
  // registered secret has a value, which gives needs_configuration.
  EXPECT_EQ(status->status, VaultHealthStatus::needs_configuration);
  EXPECT_EQ(status->warnings,
            (std::vector<std::string>{
                "1 active secret descriptor(s) are missing values and require re-entry.",
                "2 opaque legacy safeStorage payload(s) remain in fallback storage and still "
                "require manual migration.",
                std::string(kFallbackFileWarning)}));

  auto inventory = build_secret_inventory_snapshot(workspace, store);
  ASSERT_TRUE(inventory) << inventory.error();
  // A secret known only from the fallback file takes its time from importedAtEpochMs, 42, and its
  // provider from the key as written, even though exa_pool has no canonical id. It counts as
  // configured although its payload is opaque.
  EXPECT_EQ(write_compact_json(inventory->entries),
            R"([{"key":"provider.exa_pool.api_key","provider":"exa_pool","purpose":")" +
                std::string(kOrphanFallbackPurpose) +
                R"(","updatedAtEpochMs":42,"isConfigured":true}])");
  // The warnings are worked out again without the device keys: the missing descriptor drops out,
  // and the two opaque payloads become one.
  EXPECT_EQ(inventory->warnings,
            std::vector<std::string>{"1 opaque legacy safeStorage payload(s) remain in fallback "
                                     "storage and still require manual migration."});
}

}  // namespace
}  // namespace qv::workspace
