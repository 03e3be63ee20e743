/*
 * Checks write_secret and settle_pending_secrets with real files and an in-memory credential
 * store. A write keeps three places in step: the store receives the value, the manifest a
 * descriptor without it, and the fallback file loses what the store now covers. A blank value
 * clears the secret instead of storing it, and a failing store must leave both files as they were.
 * The tests read the files back from disk, so they do not rest on the returned snapshot alone.
 */
#include "workspace/vault_write.h"

#include <gtest/gtest.h>

#include "support/clock.h"
#include "workspace/vault_fixture.h"
#include "workspace/vault_keys.h"
#include "workspace/vault_read.h"

namespace qv::workspace {
namespace {

using WriteSecret = VaultTest;

// Provider and purpose are absent unless given, so a short request exercises the provider taken
// from the key and the default purpose.
SecretValueWriteInput request(std::string key, std::string value,
                              std::optional<std::string> provider = std::nullopt,
                              std::optional<std::string> purpose = std::nullopt) {
  return {.key = std::move(key),
          .provider = std::move(provider),
          .purpose = std::move(purpose),
          .value = std::move(value)};
}

// Every file under `folder` whose bytes contain `needle`.
std::vector<std::filesystem::path> files_holding(const std::filesystem::path& folder,
                                                 const std::string& needle) {
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    // Folders have no bytes to read. Every regular file is searched as raw text whatever its name,
    // so a leftover temporary copy holding a secret would be found as well.
    if (entry.is_regular_file() &&
        test::read_file(entry.path()).find(needle) != std::string::npos) {
      found.push_back(entry.path());
    }
  }
  return found;
}

// An unreadable manifest is recorded as a failure but comes back as an empty document, so the
// caller goes on to its own checks and does not dereference an error.
SecretsManifestDocument manifest_on_disk(const std::filesystem::path& workspace) {
  auto manifest = read_secrets_manifest_file(secrets_manifest_path(workspace));
  EXPECT_TRUE(manifest) << manifest.error();
  return manifest.value_or(SecretsManifestDocument{});
}

TEST_F(WriteSecret, StoresTheTrimmedValueAndRegistersIt) {
  // Taken before the call, this is a lower bound for the descriptor's stamp, which cannot be known
  // exactly.
  const auto before = static_cast<std::uint64_t>(*now_epoch_ms());
  auto snapshot =
      write_secret(workspace, request("  provider.gemini.api_key ", "  g-key \n"), store);
  ASSERT_TRUE(snapshot) << snapshot.error();

  EXPECT_EQ(store.peek("Quorvane/provider.gemini.api_key"), "g-key");
  const auto manifest = manifest_on_disk(workspace);
  ASSERT_EQ(manifest.key_descriptors.size(), 1u);
  const auto& descriptor = manifest.key_descriptors[0];
  EXPECT_EQ(descriptor.key, "provider.gemini.api_key");
  // No provider was requested, so this one comes from the middle part of the key.
  EXPECT_EQ(descriptor.provider, "gemini");
  EXPECT_EQ(descriptor.purpose, kDefaultSecretPurpose);
  EXPECT_GE(descriptor.updated_at_epoch_ms, before);
  EXPECT_EQ(manifest.vault_backend, VaultBackend::os_keyring);
  EXPECT_TRUE(manifest.encrypted_at_rest);
  EXPECT_EQ(manifest.warnings, std::vector<std::string>{
                                   "Active secret descriptors are backed by the Secret Service."});

  EXPECT_EQ(snapshot->backend, VaultBackend::os_keyring);
  ASSERT_EQ(snapshot->entries.size(), 1u);
  EXPECT_TRUE(snapshot->entries[0].is_configured);
  // The manifest describes the secret but must not contain it; the value belongs in the store
  // alone.
  EXPECT_EQ(test::read_file(manifest_file()).find("g-key"), std::string::npos);
}

// A provider name that maps to no id gives way to the one in the key, with its case kept:
// unknown-name on provider.Gemini.api_key is stored as Gemini, while Azure is stored as openai. A
// key without a provider part leaves it absent. A purpose is trimmed, and one made of blanks
// counts as not given.
TEST_F(WriteSecret, DescriptorProviderAndPurposeFollowTheRequest) {
  const struct {
    SecretValueWriteInput input;
    std::optional<std::string> provider;
    std::string purpose;
  } cases[] = {
      {request("provider.openai.api_key", "v", "Azure", " Chat "), "openai", "Chat"},
      {request("provider.Gemini.api_key", "v", "unknown-name"), "Gemini",
       std::string(kDefaultSecretPurpose)},
      {request("sync.webdav.password", "v", std::nullopt, "   "), std::nullopt,
       std::string(kDefaultSecretPurpose)},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(write_secret(workspace, c.input, store));
    const auto manifest = manifest_on_disk(workspace);
    const auto found =
        std::ranges::find(manifest.key_descriptors, c.input.key, &SecretKeyDescriptor::key);
    ASSERT_NE(found, manifest.key_descriptors.end()) << c.input.key;
    EXPECT_EQ(found->provider, c.provider) << c.input.key;
    EXPECT_EQ(found->purpose, c.purpose) << c.input.key;
  }
  const auto manifest = manifest_on_disk(workspace);
  // The writes came as provider.openai, provider.Gemini, sync, and a capital G sorts before a
  // small o, so plain appending would fail here.
  EXPECT_TRUE(std::ranges::is_sorted(manifest.key_descriptors, {}, &SecretKeyDescriptor::key));
}

TEST_F(WriteSecret, StoringAgainReplacesTheDescriptorAndClearingRemovesIt) {
  ASSERT_TRUE(write_secret(workspace, request("sync.webdav.password", "one", std::nullopt, "first"),
                           store));
  ASSERT_TRUE(write_secret(workspace,
                           request("sync.webdav.password", "two", std::nullopt, "second"), store));
  auto manifest = manifest_on_disk(workspace);
  ASSERT_EQ(manifest.key_descriptors.size(), 1u);
  EXPECT_EQ(manifest.key_descriptors[0].purpose, "second");
  EXPECT_EQ(store.peek("Quorvane/sync.webdav.password"), "two");

  // The value trims to nothing, which turns the write into a removal from both the store and the
  // manifest.
  auto cleared = write_secret(workspace, request("sync.webdav.password", " \t "), store);
  ASSERT_TRUE(cleared) << cleared.error();
  EXPECT_TRUE(cleared->entries.empty());
  EXPECT_EQ(store.size(), 0u);
  EXPECT_TRUE(manifest_on_disk(workspace).key_descriptors.empty());

  // Clearing a secret that was never stored succeeds, so a caller need not check for it first.
  auto nothing_to_clear = write_secret(workspace, request("provider.exa_pool.api_key", ""), store);
  ASSERT_TRUE(nothing_to_clear) << nothing_to_clear.error();
}

TEST_F(WriteSecret, RefusesEmptyAndDeviceKeysWithoutTouchingAnything) {
  EXPECT_EQ(write_secret(workspace, request("  ", "v"), store).error(), "secret key is required");
  EXPECT_EQ(write_secret(workspace, request("Legacy.Platform.Device.key", "v"), store).error(),
            "设备凭据只允许由身份恢复模块管理");
  // Both refusals come before the workspace folder is created, so a rejected request leaves no
  // trace on disk. The device key is caught in spite of its capitals.
  EXPECT_FALSE(std::filesystem::exists(workspace));
  EXPECT_EQ(store.size(), 0u);
}

TEST_F(WriteSecret, AStoreFailureChangesNoFile) {
  write_manifest("[]");
  write_fallback(R"({"legacy.x":)" + fallback_entry("legacy_safe_storage_base64", "AA==") + "}");
  const std::string manifest_before = test::read_file(manifest_file());
  const std::string fallback_before = test::read_file(fallback_file());

  // A descriptor saved for a value the store did not accept would announce a secret that cannot be
  // read.
  store.fail_writes(1783);
  auto stored = write_secret(workspace, request("provider.openai.api_key", "v"), store);
  ASSERT_FALSE(stored);
  EXPECT_TRUE(stored.error().starts_with("failed to write secret to the Secret Service ("))
      << stored.error();

  // An empty value takes the delete path, which needs a failure of its own.
  store.fail_deletes(5);
  EXPECT_FALSE(write_secret(workspace, request("provider.openai.api_key", ""), store));
  // The comparison is byte for byte, so even the stamps 5 and 7 written by the fixture must
  // survive.
  EXPECT_EQ(test::read_file(manifest_file()), manifest_before);
  EXPECT_EQ(test::read_file(fallback_file()), fallback_before);
}

// The new value replaces even an opaque entry under the same key. With no entries left the file
// goes away altogether, because an empty one would still add its warning to the vault status.
TEST_F(WriteSecret, StoringTheLastFallbackKeyDeletesTheFile) {
  write_fallback(R"({"provider.openai.api_key":)" +
                 fallback_entry("legacy_safe_storage_base64", "AA==") + "}");
  ASSERT_TRUE(write_secret(workspace, request("provider.openai.api_key", "fresh"), store));
  EXPECT_FALSE(std::filesystem::exists(fallback_file()));
}

// Plaintext entries left by older workspaces, a device key's included, move into the credential
// store at the next write instead of being written back in the clear; opaque payloads stay.
TEST_F(WriteSecret, MovesPlaintextFallbackValuesIntoTheStore) {
  // This key has a value in the store and another in the fallback file, to show which one wins.
  store.put("Quorvane/provider.anthropic.api_key", "kept");
  write_fallback(
      R"({"provider.exa_pool.api_key":)" + fallback_entry("utf8_plaintext", "exa-secret") +
      R"(,"provider.anthropic.api_key":)" + fallback_entry("utf8_plaintext", "stale") +
      R"(,"legacy.blob":)" + fallback_entry("legacy_safe_storage_base64", "QUJD") +
      R"(,"platform.device.seed":)" + fallback_entry("utf8_plaintext", "device-secret") + "}");

  // The request names an unrelated key; the move covers the plaintext entries in the file, not
  // just the one being written.
  auto snapshot = write_secret(workspace, request("sync.webdav.password", "webdav-secret"), store);
  ASSERT_TRUE(snapshot) << snapshot.error();

  EXPECT_EQ(store.peek("Quorvane/provider.exa_pool.api_key"), "exa-secret");
  // The store's value wins, and the fallback's is dropped rather than moved over it.
  EXPECT_EQ(store.peek("Quorvane/provider.anthropic.api_key"), "kept");
  EXPECT_EQ(store.peek("Quorvane/platform.device.seed"), "device-secret");
  const std::string fallback_text = test::read_file(fallback_file());
  EXPECT_EQ(fallback_text.find("exa-secret"), std::string::npos);
  EXPECT_EQ(fallback_text.find("stale"), std::string::npos);
  EXPECT_NE(fallback_text.find("QUJD"), std::string::npos);
  EXPECT_EQ(fallback_text.find("platform.device.seed"), std::string::npos);
  for (const char* secret : {"exa-secret", "stale", "device-secret", "webdav-secret"}) {
    // The search covers the whole home folder, not just the workspace. Comparing with an empty
    // list makes a failure print the files that hold the secret.
    EXPECT_EQ(files_holding(home.folder(), secret), std::vector<std::filesystem::path>{}) << secret;
  }

  EXPECT_EQ(read_secret(workspace, "provider.exa_pool.api_key", store).value(),
            std::optional<std::string>("exa-secret"));
  std::vector<std::string> listed;
  for (const auto& entry : snapshot->entries) listed.push_back(entry.key);
  // The opaque entry is still listed from the fallback file, while the device key is left out
  // although it moved into the store too.
  EXPECT_EQ(listed,
            (std::vector<std::string>{"legacy.blob", "provider.anthropic.api_key",
                                      "provider.exa_pool.api_key", "sync.webdav.password"}));
  // Descriptors are sorted by key, so exa_pool comes second, after anthropic, only if neither
  // legacy.blob nor platform.device.seed was registered. Moved provider secrets gain a descriptor;
  // the opaque entry and the device key do not.
  EXPECT_EQ(manifest_on_disk(workspace).key_descriptors[1].provider, "exa_pool");
}

}  // namespace
}  // namespace qv::workspace

namespace qv::workspace {
namespace {

using SettlePendingSecrets = VaultTest;

// For a settled key the pending member is left out, not written as false.
std::string descriptor_json(const std::string& key, bool pending) {
  return R"({"key":")" + key + R"(","provider":null,"purpose":"p","updatedAtEpochMs":1)" +
         (pending ? R"(,"pending":true})" : "}");
}

// What a write killed between its two saves of the manifest leaves: keys marked pending, with or
// without a value. The start keeps those that have one and drops the rest.
TEST_F(SettlePendingSecrets, KeepsWhatTheStoreHoldsAndDropsTheRest) {
  // Of the four keys, a is pending with a value in the store, b is pending with none, c is not
  // pending and has none, and d is pending with a value only in the fallback file. Only b may go.
  write_manifest("[" + descriptor_json("provider.a.api_key", true) + "," +
                 descriptor_json("provider.b.api_key", true) + "," +
                 descriptor_json("provider.c.api_key", false) + "," +
                 descriptor_json("provider.d.api_key", true) + "]");
  store.put(vault_credential_target("provider.a.api_key"), "a");
  // A value not yet moved out of the fallback file is a value too.
  write_fallback(R"({"provider.d.api_key":)" + fallback_entry("utf8_plaintext", "d") + "}");
  ASSERT_TRUE(settle_pending_secrets(workspace, store));
  const SecretsManifestDocument manifest = manifest_on_disk(workspace);
  std::vector<std::string> kept;
  for (const auto& descriptor : manifest.key_descriptors) {
    // Being kept also means being settled, so that the next start does not have to judge the key
    // again.
    EXPECT_FALSE(descriptor.pending) << descriptor.key;
    kept.push_back(descriptor.key);
  }
  // A settled record nobody marked pending is left as it is, value or none.
  EXPECT_EQ(kept, (std::vector<std::string>{"provider.a.api_key", "provider.c.api_key",
                                            "provider.d.api_key"}));
  EXPECT_EQ(test::read_file(manifest_file()).find("pending"), std::string::npos);
}

}  // namespace
}  // namespace qv::workspace
