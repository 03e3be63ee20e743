// Where a user's own provider keys may go: only under one of the built-in provider ids, never
// through a proxy in clear, and no reply read without a bound.
#include <gtest/gtest.h>

#include "ai/connectivity_tests.h"
#include "ai/model_lists.h"
#include "ai/provider_fixture.h"
#include "ai/provider_resolution.h"
#include "doubles/recording_proxy.h"

namespace qv::ai {
namespace {

struct ProviderKeys : test::ProviderTest {};

// A hand-edited default naming another service would read that service's key and send it to a
// provider's address under a provider's name.
TEST_F(ProviderKeys, ADefaultProviderOutsideTheBuiltInOnesIsRefusedBeforeAnyKeyIsRead) {
  store_key("provider.exa_pool.api_key", "exa-secret");
  configure("openai", double_.base_url("openai"));
  set_default_provider("exa_pool");
  const std::string refusal = "provider 'exa_pool' is not part of the desktop runtime contract";

  const auto probe = send_provider_connectivity_probe(root, std::nullopt, client, store);
  ASSERT_FALSE(probe);
  EXPECT_EQ(probe.error(), refusal);
  const auto models =
      list_provider_models(root, {std::nullopt, std::nullopt, std::nullopt}, client, store);
  ASSERT_FALSE(models);
  EXPECT_EQ(models.error(), refusal);
  const auto resolved =
      resolve_provider_request(root, std::nullopt, std::nullopt, double_.base_url("openai"), store);
  ASSERT_FALSE(resolved);
  EXPECT_EQ(resolved.error(), refusal);
  EXPECT_TRUE(double_.requests().empty());
}

TEST_F(ProviderKeys, AProbeToALoopbackProviderGoesDirectWhateverProxyTheEnvironmentNames) {
  store_provider_key("openai", "sk-loopback");
  configure("openai", double_.base_url("openai"));
  test::RecordingProxy proxy;
  const test::ProxyEnvironment environment(proxy.url());
  const auto probe = send_provider_connectivity_probe(root, "openai", client, store);
  ASSERT_TRUE(probe) << probe.error();
  EXPECT_TRUE(probe->success) << probe->error_message.value_or("");
  EXPECT_TRUE(proxy.heads().empty());
  ASSERT_EQ(double_.requests().size(), 1u);
  EXPECT_EQ(double_.requests()[0].key, "sk-loopback");
}

TEST_F(ProviderKeys, AReplyPastTheCapFailsAndListsNothing) {
  store_provider_key("openai", "sk-1");
  configure("openai", double_.base_url("openai"));
  const std::string models = R"({"data":[{"id":"m-1"},{"id":"m-2"}]})";
  double_.set_reply("/openai/models", {.body = models});
  client.max_reply_bytes = models.size();
  const auto within =
      list_provider_models(root, {"openai", std::nullopt, std::nullopt}, client, store);
  ASSERT_TRUE(within) << within.error();
  EXPECT_EQ(within->models.size(), 2u);

  client.max_reply_bytes = models.size() - 1;
  const auto past =
      list_provider_models(root, {"openai", std::nullopt, std::nullopt}, client, store);
  ASSERT_FALSE(past);
  EXPECT_EQ(past.error(), "failed to parse OpenAI models response: the body is larger than " +
                              std::to_string(models.size() - 1) + " bytes");
}

}  // namespace
}  // namespace qv::ai
