/*
 * Checks read_secret, which prefers the credential store and turns to the workspace's fallback
 * file when the store yields no value, and the separate read of the legacy device key targets. The
 * tests put values or failures into the in-memory store, write the fallback JSON by hand and
 * compare values or exact error texts. A secret that does not exist is a successful read without a
 * value, so callers must check for the error and for the value separately.
 */
#include "workspace/vault_read.h"

#include <gtest/gtest.h>

#include "workspace/vault_fixture.h"

namespace qv::workspace {
namespace {

using ReadSecret = VaultTest;

// A blank key and a device key give no value rather than an error. The device key is withheld
// although the store holds a value under exactly that target.
TEST_F(ReadSecret, AsksTheCredentialStoreUnderTheTrimmedKey) {
  store.put("Quorvane/provider.openai.api_key", "sk-1");
  store.put("Quorvane/sync.webdav.password", "");
  store.put("Quorvane/platform.device.private_key", "device");
  const struct {
    const char* key;
    std::optional<std::string> value;
  } cases[] = {
      {" provider.openai.api_key\t", "sk-1"},
      {"sync.webdav.password", ""},  // an empty credential is a value
      {" \u3000 ", std::nullopt},
      {"Platform.Device.private_key", std::nullopt},
      {"platform.device.private_key", std::nullopt},
      {"provider.gemini.api_key", std::nullopt},
  };
  for (const auto& c : cases) {
    auto value = read_secret(workspace, c.key, store);
    ASSERT_TRUE(value) << c.key << ": " << value.error();
    EXPECT_EQ(*value, c.value) << c.key;
  }
  EXPECT_FALSE(std::filesystem::exists(workspace)) << "reading writes nothing";
}

TEST_F(ReadSecret, FallsBackToPlaintextEntriesOnly) {
  // The encoding decides, not the encrypted flag: this entry claims to be encrypted, yet it is
  // utf8_plaintext and is handed out.
  write_fallback(R"({"provider.openai.api_key":)" +
                 fallback_entry("utf8_plaintext", "plain", true) + R"(,"legacy.token":)" +
                 fallback_entry("legacy_safe_storage_base64", "AAAA") +
                 R"(,"provider.gemini.api_key":)" + fallback_entry("utf8_plaintext", "g") + "}");
  store.fail_reads_of("Quorvane/provider.gemini.api_key", 1312);

  EXPECT_EQ(read_secret(workspace, "provider.openai.api_key", store).value(),
            std::optional<std::string>("plain"));
  // The opaque payload is no usable value, and the store simply has nothing under this key, so the
  // answer is an absent secret.
  EXPECT_EQ(read_secret(workspace, "legacy.token", store).value(), std::optional<std::string>());
  EXPECT_EQ(read_secret(workspace, "provider.gemini.api_key", store).value(),
            std::optional<std::string>("g"))
      << "a failing store is taken as a missing credential";

  // Without a value to fall back on, "no secret" would hide why it cannot be had.
  store.fail_reads_of("Quorvane/legacy.token", 1312);
  EXPECT_EQ(read_secret(workspace, "legacy.token", store).error(),
            "failed to read secret from the Secret Service (Quorvane/legacy.token): error 1312");
}

TEST_F(ReadSecret, BrokenFallbackFileMattersOnlyWhenTheStoreHasNothing) {
  test::write_file(fallback_file(), "{not json");
  store.put("Quorvane/provider.openai.api_key", "sk-1");
  EXPECT_EQ(read_secret(workspace, "provider.openai.api_key", store).value(),
            std::optional<std::string>("sk-1"));
  // Here the file could have held the value, so its parse error has to surface instead of passing
  // for an absent secret.
  auto missing = read_secret(workspace, "provider.gemini.api_key", store);
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.error().starts_with("failed to parse " + fallback_file().string() + ": "))
      << missing.error();
}

// An absent target is not a failure: only_second lacks the first target and still reports that all
// reads succeeded. The flag lets a caller tell "there is no key" from "a key may exist but could
// not be read".
TEST(LegacyDeviceKeys, ReadsBothTargetsAndNotesFailures) {
  platform::InMemoryCredentialStore only_second;
  only_second.put("Vendrasi/platform.device.private_key", "key-2");
  const auto found = read_legacy_device_key_targets(only_second);
  EXPECT_EQ(found.values, std::vector<std::string>{"key-2"});
  EXPECT_TRUE(found.all_reads_succeeded);

  platform::InMemoryCredentialStore first_fails;
  first_fails.fail_reads_of("Quorvane/platform.device.private_key", 5);
  const auto failed = read_legacy_device_key_targets(first_fails);
  EXPECT_TRUE(failed.values.empty());
  EXPECT_FALSE(failed.all_reads_succeeded);
}

}  // namespace
}  // namespace qv::workspace
