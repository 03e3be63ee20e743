/*
 * Lists the models of three provider families through the double and checks how replies are parsed
 * and sorted, how failures read, and which key may go to which address. The caller may pass an
 * address and a key; what is left out comes from the workspace settings and the credential store.
 * A key is needed before anything is sent, and a stored key is tied to the configured address. The
 * doubles' logs prove both what was sent and that nothing was.
 */
#include "ai/model_lists.h"

#include <gtest/gtest.h>

#include "ai/provider_fixture.h"
#include "support/percent_encode.h"

namespace qv::ai {
namespace {

using test::kAwkwardKey;
using test::ProviderDouble;

struct ModelListTest : test::ProviderTest {
  Result<AiModelList> list(std::optional<std::string> provider,
                           std::optional<std::string> base_url = std::nullopt,
                           std::optional<std::string> api_key = std::nullopt) {
    return list_provider_models(root, {provider, base_url, api_key}, client, store);
  }
  // For lists that should succeed. A failure is recorded and gives an empty list, so the check of
  // the Result is what tells it from a provider without models.
  std::vector<std::string> models(std::optional<std::string> provider) {
    auto listed = list(provider);
    EXPECT_TRUE(listed) << listed.error();
    return listed ? listed->models : std::vector<std::string>{};
  }
};

TEST_F(ModelListTest, EachFamilyListsItsModelsSortedByBytes) {
  for (const std::string id : {"openai", "anthropic", "gemini"}) {
    store_provider_key(id, kAwkwardKey);
    configure(id, double_.base_url(id == "openai" ? "openai" : id) + "/");
  }
  // Entries whose id is a number or missing are skipped, while an empty id and a repeated one are
  // kept. Bytes decide the order: "G" (0x47) sorts before "g" (0x67), and "gpt" before the longer
  // "gpt-b".
  double_.set_reply("/openai/models",
                    {.body = R"({"data":[{"id":"gpt-b"},{"id":"GPT-b"},{"id":7},{"name":"x"},)"
                             R"({"id":"gpt-b"},{"id":""},{"id":"gpt"}]})"});
  double_.set_reply("/anthropic/v1/models", {.body = R"({"data":[{"id":"claude-2"},{"id":"claude-1"}]})"});
  // The prefix "models/" is cut off, "tunedModels/" stays, and an entry without a name is skipped
  // even if it has an id. Sorting works on the shortened names, which puts Gemini-a first.
  double_.set_reply("/gemini/models",
                    {.body = R"({"models":[{"name":"models/gemini-b"},{"name":"tunedModels/t-1"},)"
                             R"({"name":"models/Gemini-a"},{"id":"no-name"}]})"});

  // Blanks and case in the provider name are ignored; the reply carries the plain form, as
  // "gemini" shows below.
  EXPECT_EQ(models(" OpenAI "), (std::vector<std::string>{"", "GPT-b", "gpt", "gpt-b", "gpt-b"}));
  EXPECT_EQ(models("anthropic"), (std::vector<std::string>{"claude-1", "claude-2"}));
  const auto gemini = list("\tGEMINI ");
  ASSERT_TRUE(gemini) << gemini.error();
  EXPECT_EQ(gemini->provider, "gemini");
  EXPECT_EQ(gemini->models, (std::vector<std::string>{"Gemini-a", "gemini-b", "tunedModels/t-1"}));
  EXPECT_EQ(write_compact_json(*gemini),
            R"({"provider":"gemini","models":["Gemini-a","gemini-b","tunedModels/t-1"]})");

  // A copy of the log, taken before the later calls add to it.
  const auto requests = double_.requests();
  ASSERT_EQ(requests.size(), 3u);
  for (const auto& request : requests) {
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.key, kAwkwardKey) << request.target;
  }
  EXPECT_EQ(requests[0].target, "/openai/models");
  EXPECT_EQ(requests[0].header("Authorization"), "Bearer " + kAwkwardKey);
  EXPECT_EQ(requests[1].target, "/anthropic/v1/models");
  EXPECT_EQ(requests[1].header("x-api-key"), kAwkwardKey);
  EXPECT_EQ(requests[1].header("anthropic-version"), "2023-06-01");
  EXPECT_EQ(requests[2].target, "/gemini/models?key=" + support::percent_encode_unreserved(kAwkwardKey));

  // A bare array is a model list only in the chat-completions family.
  double_.set_reply("/openai/models", {.body = R"([{"id":"b"},{"id":"a"}])"});
  double_.set_reply("/anthropic/v1/models", {.body = R"([{"id":"b"}])"});
  EXPECT_EQ(models("openai"), (std::vector<std::string>{"a", "b"}));
  // An unexpected shape that is still valid JSON gives an empty list, not an error.
  EXPECT_TRUE(models("anthropic").empty());
}

TEST_F(ModelListTest, FailuresNameTheFamilyAndNeverTheKey) {
  store_provider_key("openai", "sk-open");
  store_provider_key("anthropic", "sk-anth");
  store_provider_key("gemini", "sk-gem");
  configure("openai", double_.base_url("openai"));
  configure("anthropic", double_.base_url("anthropic"));
  configure("gemini", test::dead_loopback_base_url());
  for (const std::string path : {"/openai/models", "/anthropic/v1/models"}) {
    // The page repeats both keys, as a provider's error page might. The parse error must not quote
    // the body.
    double_.set_reply(path, {.body = "<html>sk-open sk-anth</html>", .content_type = "text/html"});
  }
  EXPECT_TRUE(list("openai").error().starts_with("failed to parse OpenAI models response: "));
  EXPECT_TRUE(list("anthropic").error().starts_with("failed to parse Anthropic models response: "));
  const std::string unreachable = list("gemini").error();
  EXPECT_TRUE(unreachable.starts_with("failed to fetch Gemini models: ")) << unreachable;
  // The address in the message must lose its query, since the Gemini key is sent there.
  EXPECT_EQ(unreachable.find("key="), std::string::npos) << unreachable;
  EXPECT_EQ(unreachable.find("sk-gem"), std::string::npos) << unreachable;
  for (const std::string id : {"openai", "anthropic"}) {
    EXPECT_EQ(list(id).error().find("sk-"), std::string::npos) << list(id).error();
  }

  configure("gemini", double_.base_url("gemini"));
  // Here the body is nothing but the key, so even a short excerpt in the parser's message would
  // give it away.
  double_.set_reply("/gemini/models", {.body = "sk-gem", .content_type = "text/plain"});
  const std::string not_json = list("gemini").error();
  EXPECT_TRUE(not_json.starts_with("failed to parse Gemini models response: ")) << not_json;
  EXPECT_EQ(not_json.find("sk-gem"), std::string::npos) << not_json;
}

TEST_F(ModelListTest, ARejectedKeyFailsWhileAMissingKeyListsNothing) {
  configure("openai", double_.base_url("openai"));
  // A missing key is no failure: the list is empty and no request goes out.
  const auto no_key = list("openai");
  ASSERT_TRUE(no_key) << no_key.error();
  EXPECT_TRUE(no_key->models.empty());
  EXPECT_TRUE(double_.requests().empty());

  store_provider_key("openai", "sk-old");
  double_.set_accepted_key("sk-new");
  // The message stops at the status and does not quote the provider's body.
  EXPECT_EQ(list("openai").error(), "failed to fetch OpenAI models: provider 'openai' returned 401 Unauthorized");
  // A blank caller key counts as none: the stored one is sent.
  EXPECT_FALSE(list("openai", std::nullopt, "  "));
  EXPECT_EQ(double_.requests().back().key, "sk-old");
  double_.set_reply("/openai/models", {.body = R"({"data":[{"id":"m"}]})"});
  // The double accepts only "sk-new" while "sk-old" is stored, so a success proves that the
  // caller's key was trimmed and took precedence.
  EXPECT_EQ(list("openai", std::nullopt, " sk-new ")->models, std::vector<std::string>{"m"});

  // An unknown name uses the default provider.
  EXPECT_EQ(list("deepseek", std::nullopt, "sk-new")->provider, "openai");
}

TEST_F(ModelListTest, AStoredKeyGoesOnlyToTheConfiguredAddress) {
  ProviderDouble elsewhere;
  store_provider_key("openai", "sk-stored");
  configure("openai", double_.base_url("openai"));
  double_.set_reply("/openai/models", {.body = R"({"data":[{"id":"m"}]})"});

  // Another address without a key would send the stored key to a host chosen by the caller, so the
  // call is refused before any request.
  const auto moved = list("openai", elsewhere.base_url("openai"));
  ASSERT_FALSE(moved);
  EXPECT_EQ(moved.error(),
            "the stored API key of provider 'openai' is sent only to its configured address; give "
            "an API key of your own to use another base address");
  EXPECT_TRUE(elsewhere.requests().empty());

  // Addresses are compared after outer blanks and trailing slashes are removed, so this spelling
  // still gets the stored key.
  EXPECT_TRUE(list("openai", "  " + double_.base_url("openai") + "// ")) << "the same address";
  EXPECT_EQ(double_.requests().back().key, "sk-stored");
  // A key passed by the caller is not tied to the configured address and may go elsewhere.
  EXPECT_TRUE(list("openai", elsewhere.base_url("openai"), "sk-caller"));
  ASSERT_EQ(elsewhere.requests().size(), 1u);
  EXPECT_EQ(elsewhere.requests()[0].key, "sk-caller");

  // The caller's own key lifts the tie to the address, but not the rule against plain http to a
  // host that is not loopback.
  const auto insecure = list("openai", "http://models.example/v1", "sk-caller");
  ASSERT_FALSE(insecure);
  EXPECT_TRUE(insecure.error().starts_with("refusing to send the API key to http://models.example/v1"))
      << insecure.error();
}

}  // namespace
}  // namespace qv::ai
