/*
 * Pins the string rules for vault keys: which keys belong to the device, how provider names fold
 * to canonical ids, how an id is cut out of a key and how a key becomes a store target. No store
 * or file takes part.
 */
#include "workspace/vault_keys.h"

#include <gtest/gtest.h>

namespace qv::workspace {
namespace {

// The prefix has to end at a dot, so platform.devices.list and legacy.platform.devicex are
// ordinary keys.
TEST(VaultKeys, DeviceCredentialKeysIgnoreAsciiCaseAndSurroundingSpace) {
  const struct {
    const char* key;
    bool device;
  } cases[] = {
      {"platform.device.private_key", true},  {"PLATFORM.DEVICE.private_key", true},
      {" legacy.platform.device.seed", true}, {"platform.devices.list", false},
      {"legacy.platform.devicex", false},     {"provider.openai.api_key", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_device_credential_key(c.key), c.device) << c.key;
}

TEST(VaultKeys, ProviderNamesMapToTheFourIds) {
  const struct {
    const char* name;
    std::optional<std::string> id;
  } cases[] = {
      {" AZURE ", "openai"},         {"custom", "openai"},          {"OpenAI", "openai"},
      {"ORCA_ROUTER", "orcarouter"}, {"orca-router", "orcarouter"}, {"anthropic", "anthropic"},
      {"Gemini", "gemini"},          {"exa_pool", std::nullopt},    {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(canonical_provider_id(c.name), c.id) << c.name;
}

// Case is kept here, unlike in canonical_provider_id. An empty middle part is still an id, while
// provider.api_key has no middle part and gives none.
TEST(VaultKeys, ProviderIdIsTakenFromTheKeyAsWritten) {
  EXPECT_EQ(provider_id_from_key("provider.Gemini.api_key"), "Gemini");
  EXPECT_EQ(provider_id_from_key("provider..api_key"), "");
  EXPECT_EQ(provider_id_from_key("provider.api_key"), std::nullopt);
  EXPECT_EQ(provider_id_from_key("sync.webdav.password"), std::nullopt);
  EXPECT_EQ(vault_credential_target("sync.webdav.password"), "Quorvane/sync.webdav.password");
}

}  // namespace
}  // namespace qv::workspace
