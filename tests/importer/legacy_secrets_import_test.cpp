/*
 * Checks how old secure settings become vault secrets, first the decoding of one value and then a
 * whole import from a file. The import writes to an in-memory store and notes in a journal what
 * each target held before. Handing that journal to the restore must bring the store back to where
 * it started, so both have to share the same store.
 */
#include "importer/legacy_secrets_import.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/credential_store_in_memory.h"
#include "test_support/scoped_data_home.h"
#include "workspace/vault_files.h"

namespace {

using qv::importer::VaultWriteJournal;

TEST(LegacySecretsImport, DecodesTheLenientBase64OfThePredecessor) {
  struct Case {
    std::string value;
    std::string expected;  // the text, or the failure's ending
    bool fails = false;
  };
  // Missing padding and whitespace inside the text are accepted, and whatever follows the first
  // '=' is ignored, so "YWI=xyz" gives "ab". A single character left over after the groups of four
  // is an error, as in the five characters of "YWJjZ". A bad character is named whole, even when
  // it takes several bytes.
  const Case cases[] = {
      {"YWJj", "abc"},       {"YWI=", "ab"},      {"YWI", "ab"},
      {"YW Jj", "abc"},      {"YW\t\n\f\rJj", "abc"}, {"YWI=xyz", "ab"},
      {"", ""},              {"YWJjZ", "base64 payload has an invalid length", true},
      {"YW#j", "invalid base64 character '#'", true},
      {"YW中j", "invalid base64 character '中'", true},
  };
  for (const Case& c : cases) {
    auto decoded = qv::importer::decode_legacy_secure_value("k", {false, c.value});
    if (c.fails) {
      ASSERT_FALSE(decoded) << c.value;
      EXPECT_EQ(decoded.error(),
                "failed to decode base64 payload for legacy secure setting k: " + c.expected);
    } else {
      // Two layers are checked: the call succeeded, and it holds a text. An empty value still
      // counts as a text.
      ASSERT_TRUE(decoded && *decoded) << c.value;
      EXPECT_EQ(**decoded, c.expected) << c.value;
    }
  }
  // A value marked encrypted is no failure: the call succeeds without a text, even though "YWJj"
  // would decode.
  EXPECT_EQ(*qv::importer::decode_legacy_secure_value("k", {true, "YWJj"}), std::nullopt);
  EXPECT_TRUE(qv::importer::decode_legacy_secure_value("k", {false, "/w=="})
                  .error()
                  .starts_with("legacy secure setting k was not valid UTF-8 after base64 decoding: "));
}

TEST(LegacySecretsImport, ProviderMapsDevicesAndDuplicatesFollowTheirRules) {
  qv::test::ScopedDataHome home;
  const auto workspace = home.workspace_root();
  const auto file = home.folder() / "secure-settings.json";
  // {"OpenAI ":" map-key ","exa_pool":"x","gemini":" "}
  qv::test::write_file(
      file, R"({"brisel_api_key":{"value":"c2luZ2xl","encrypted":false},)"
            R"("brisel_secure_provider_api_keys":{"value":"eyJPcGVuQUkgIjoiIG1hcC1rZXkgIiwiZXhhX3Bvb2wiOiJ4IiwiZ2VtaW5pIjoiICJ9","encrypted":false},)"
            R"(" Platform.Device.private_key":{"value":"c2VjcmV0","encrypted":false}})");
  qv::platform::InMemoryCredentialStore store;
  VaultWriteJournal journal;

  auto summary = qv::importer::import_legacy_secure_settings(workspace, file, journal, store);

  ASSERT_TRUE(summary) << summary.error();
  // The single key and the map's "OpenAI " entry normalise to one target, which is listed and
  // counted once per write.
  EXPECT_EQ(summary->imported_keys,
            (std::vector<std::string>{"provider.openai.api_key", "provider.openai.api_key"}));
  EXPECT_EQ(summary->imported_secret_count, 2u);
  // The blank gemini value and the device key are skipped without a warning.
  EXPECT_EQ(summary->warnings,
            (std::vector<std::string>{
                "duplicate secret target 'provider.openai.api_key' was overwritten by the latest "
                "imported legacy entry.",
                "unsupported provider key 'exa_pool' was skipped during legacy secure settings "
                "import."}));
  EXPECT_EQ(store.peek("Quorvane/provider.openai.api_key"), "map-key");
  EXPECT_EQ(store.size(), 1u);
  // The second write to the target adds no entry. The journal keeps the state before the first
  // write, here no value, so restoring removes the key instead of bringing back the first imported
  // one.
  ASSERT_EQ(journal.entries.size(), 1u);
  EXPECT_EQ(journal.entries[0].value, std::nullopt);
  auto manifest = qv::workspace::load_secrets_manifest(workspace);
  ASSERT_TRUE(manifest);
  ASSERT_EQ(manifest->key_descriptors.size(), 1u);

  qv::importer::ImportWarnings warnings;
  qv::importer::restore_vault_values(journal.entries, store, warnings);
  EXPECT_EQ(store.size(), 0u);
  EXPECT_TRUE(warnings.empty());
}

}  // namespace
