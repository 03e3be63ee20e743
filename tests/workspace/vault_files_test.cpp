/*
 * Checks the two files behind the vault: the secrets manifest, which a first load creates, and the
 * fallback document, which loading never creates. The tests place files or links through the
 * fixture, call the load and save functions, and compare the results with the text on disk.
 * Together they fix what a missing, unreachable or malformed file leads to, and that a plaintext
 * secret stops a fallback save before a file appears.
 */
#include "workspace/vault_files.h"

#include <gtest/gtest.h>

#include "test_support/scoped_data_home.h"
#include "test_support/unreachable_file.h"
#include "workspace/vault_fixture.h"

namespace qv::workspace {
namespace {

using VaultFiles = VaultTest;

// The first load both returns the new manifest and stores it. Later loads have to read the stored
// file, which the second half shows by replacing it and finding the replacement's descriptor.
TEST_F(VaultFiles, NewManifestIsSavedOnceAndThenRead) {
  auto created = load_secrets_manifest(workspace);
  ASSERT_TRUE(created) << created.error();
  EXPECT_EQ(created->vault_backend, VaultBackend::unconfigured);
  EXPECT_EQ(created->warnings, (std::vector<std::string>{std::string(kVaultUnconfiguredWarning),
                                                         std::string(kVaultNoPlaintextWarning)}));
  EXPECT_GT(created->updated_at_epoch_ms, 0u);
  const std::string text = test::read_file(manifest_file());
  // The expected text takes its stamp from the returned manifest, so the file and the result must
  // carry the same time, not two readings of the clock.
  EXPECT_EQ(text,
            "{\n  \"schemaVersion\": 1,\n  \"vaultBackend\": \"unconfigured\",\n"
            "  \"encryptedAtRest\": false,\n  \"keyDescriptors\": [],\n  \"warnings\": [\n"
            "    \"" +
                std::string(kVaultUnconfiguredWarning) + "\",\n    \"" +
                std::string(kVaultNoPlaintextWarning) +
                "\"\n  ],\n"
                "  \"updatedAtEpochMs\": " +
                std::to_string(created->updated_at_epoch_ms) + "\n}");

  // The descriptor leaves out its provider, which is allowed and reads as no value.
  write_manifest(R"([{"key":"sync.webdav.password","purpose":"p","updatedAtEpochMs":9}])");
  auto again = load_secrets_manifest(workspace);
  ASSERT_TRUE(again) << again.error();
  ASSERT_EQ(again->key_descriptors.size(), 1u);
  EXPECT_EQ(again->key_descriptors[0].provider, std::nullopt);

  ASSERT_TRUE(save_secrets_manifest(workspace, *again));
  // A save writes the absent provider as an explicit null, so the file's text can change although
  // its meaning does not.
  EXPECT_NE(test::read_file(manifest_file()).find("\"provider\": null"), std::string::npos);
}

// The manifest names the vault's entries: one that cannot be reached is reported, never
// replaced by an empty one.
TEST_F(VaultFiles, AManifestThatCannotBeReachedIsAnErrorAndIsNeverReplaced) {
  for (const test::UnreachableLink& link : test::unreachable_links(manifest_file())) {
    SCOPED_TRACE(link.what);
    // Each kind of link takes the manifest's place in turn. The load has to report the link's own
    // cause, and the check after it confirms that no new manifest was written there.
    test::place_link(manifest_file(), link);
    auto loaded = load_secrets_manifest(workspace);
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error(), "failed to read " + manifest_file().string() + ": " + link.cause);
    test::expect_link_left_alone(manifest_file(), link);
  }
}

// Even a list that could be empty has to be present: warnings gets no default. The text is one
// line of 111 characters, and the missing field is noticed at its closing brace, hence the column.
TEST_F(VaultFiles, ManifestWithoutAKeyCannotBeLoaded) {
  test::write_file(manifest_file(), R"({"schemaVersion":1,"vaultBackend":"os_keyring",)"
                                    R"("encryptedAtRest":true,"keyDescriptors":[],)"
                                    R"("updatedAtEpochMs":1})");
  auto loaded = load_secrets_manifest(workspace);
  ASSERT_FALSE(loaded);
  EXPECT_EQ(loaded.error(), "failed to parse " + manifest_file().string() +
                                ": missing field `warnings` at line 1 column 111");
}

TEST_F(VaultFiles, FallbackKeepsTheLaterOfTwiceNamedEntriesAndIsNeverCreatedByLoading) {
  // With no file there, the load succeeds with an empty document and leaves the disk alone, unlike
  // the manifest's first load.
  auto fresh = load_vault_fallback(workspace);
  ASSERT_TRUE(fresh) << fresh.error();
  EXPECT_TRUE(fresh->entries.empty());
  EXPECT_FALSE(std::filesystem::exists(fallback_file()));

  // The names come in the order b, a, b, so this one text shows both that the later of two equal
  // names wins and that a save sorts the names.
  write_fallback("{\"legacy.b\":" + fallback_entry("legacy_safe_storage_base64", "first") +
                 ",\"legacy.a\":" + fallback_entry("legacy_safe_storage_base64", "AA==", true) +
                 ",\"legacy.b\":" + fallback_entry("legacy_safe_storage_base64", "second") + "}");
  auto loaded = load_vault_fallback(workspace);
  ASSERT_TRUE(loaded) << loaded.error();
  ASSERT_EQ(loaded->entries.size(), 2u);
  EXPECT_EQ(loaded->entries.at("legacy.b").value, "second");

  ASSERT_TRUE(save_vault_fallback(workspace, *loaded));
  const std::string text = test::read_file(fallback_file());
  EXPECT_LT(text.find("\"legacy.a\""), text.find("\"legacy.b\""));
  // The replaced value must not linger in the saved file.
  EXPECT_EQ(text.find("first"), std::string::npos);
  EXPECT_NE(text.find("\"encrypted\": true"), std::string::npos);
}

// The save checks the entries before it touches the disk. One plaintext entry for a key like these
// refuses the whole document, and the message names the key but not its value.
TEST_F(VaultFiles, FallbackIsNeverWrittenWithASecretInTheClear) {
  for (const std::string key : {"provider.openai.api_key", "platform.device.private_key"}) {
    VaultFallbackDocument fallback;
    fallback.entries[key] = {.encoding = VaultValueEncoding::utf8_plaintext, .value = "sk-clear"};
    auto saved = save_vault_fallback(workspace, fallback);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error(), "failed to serialize " + fallback_file().string() +
                                 ": the plaintext value of " + key +
                                 " belongs in the credential store, not in a file");
    // The file did not exist before, so its absence shows that the refusal came before any
    // writing.
    EXPECT_FALSE(std::filesystem::exists(fallback_file()));
  }
}

TEST_F(VaultFiles, UnreadableAndMalformedFilesNameTheirPath) {
  std::filesystem::create_directories(fallback_file());  // a folder where the file should be
  auto unreadable = read_vault_fallback_file(fallback_file());
  ASSERT_FALSE(unreadable);
  // Only the start is compared, which leaves the system's wording of the cause open.
  EXPECT_TRUE(unreadable.error().starts_with("failed to read " + fallback_file().string() + ": "))
      << unreadable.error();

  // This function takes the path itself, so the error has to name the file it was given and not
  // the workspace's own fallback file.
  const auto other = home.folder() / "other.json";
  // An entry may be written as an array, but two of its five elements are too few, so the file as
  // a whole is refused.
  test::write_file(other, R"({"schemaVersion":1,"entries":{"k":[ "utf8_plaintext", false ]},)"
                          R"("updatedAtEpochMs":1})");
  auto short_entry = read_vault_fallback_file(other);
  ASSERT_FALSE(short_entry);
  EXPECT_TRUE(short_entry.error().starts_with(
      "failed to parse " + other.string() +
      ": invalid length 2, expected struct VaultFallbackEntry with 5 elements at line 1"))
      << short_entry.error();
}

}  // namespace
}  // namespace qv::workspace
