/*
 * Sends connectivity probes to chat providers and to the Exa search, and checks both the request
 * that goes out and the result that comes back. The fixtures put keys into an in-memory store and
 * addresses into the workspace settings; a probe reads both, sends through the shared client, and
 * the double's request log shows what arrived. Settings, replies and limits must be in place
 * before the probe they are meant for. The log grows over a whole test, so a later count includes
 * earlier requests.
 */
#include "ai/connectivity_tests.h"

#include <gtest/gtest.h>

#include "ai/provider_fixture.h"
#include "support/percent_encode.h"

namespace qv::ai {
namespace {

using test::kAwkwardKey;
using test::ProviderDouble;

struct ConnectivityTest : test::ProviderTest {
  // A provider that refuses or cannot be reached still gives a value, with success false; an error
  // in the Result itself fails the test here. EXPECT is used because ASSERT cannot return from a
  // function with a return value, and the default result lets the test go on.
  ConnectivityTestResult probe(const std::optional<std::string>& provider) {
    auto result = send_provider_connectivity_probe(root, provider, client, store);
    EXPECT_TRUE(result) << result.error();
    return result.value_or(ConnectivityTestResult{});
  }
};

// Compared as bytes, so the order of the keys matters. The model must match the "m-1" that the
// configure calls store.
const std::string kChatBody =
    R"({"max_tokens":1,"messages":[{"content":"hi","role":"user"}],"model":"m-1"})";

TEST_F(ConnectivityTest, EachFamilyGetsItsProbe) {
  for (const std::string id : {"openai", "orcarouter", "anthropic", "gemini"}) {
    store_provider_key(id, kAwkwardKey);
  }
  const std::string family_of[] = {"openai", "openai", "anthropic", "gemini"};
  // Trailing slashes are dropped before the path is joined: both this base with "//" and the next
  // one with "/" end at /openai/chat/completions.
  configure("openai", double_.base_url("openai") + "//", "m-1");
  configure("orcarouter", double_.base_url("openai") + "/", "m-1");
  // The probe appends /v1/messages whatever the base ends in, so this base gives /v1/v1/messages.
  configure("anthropic", double_.base_url("anthropic") + "/v1", "m-1");
  configure("gemini", double_.base_url("gemini"), "m-1");
  // With gemini as the default, a spelling such as "Orca-Router" that failed to match its provider
  // would show up as a request to /gemini instead of its own path.
  set_default_provider("gemini");

  // Names that the probe does not know fall back to the default provider.
  const std::optional<std::string> names[] = {"openai", "Orca-Router", "Anthropic ", "azure"};
  for (const auto& name : names) {
    const ConnectivityTestResult result = probe(name);
    EXPECT_TRUE(result.success) << *name << ": " << result.error_message.value_or("");
    EXPECT_FALSE(result.error_message);
  }
  const auto requests = double_.requests();
  ASSERT_EQ(requests.size(), 4u);
  for (const auto& request : requests) {
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.key, kAwkwardKey) << request.target << ": the key arrives intact";
  }
  EXPECT_EQ(requests[0].target, "/openai/chat/completions");
  EXPECT_EQ(requests[0].header("Authorization"), "Bearer " + kAwkwardKey);
  EXPECT_EQ(requests[0].body, kChatBody);
  EXPECT_EQ(requests[1].target, "/openai/chat/completions");
  EXPECT_EQ(requests[2].target, "/anthropic/v1/v1/messages") << "no path is merged";
  EXPECT_EQ(requests[2].header("x-api-key"), kAwkwardKey);
  EXPECT_EQ(requests[2].header("anthropic-version"), "2023-06-01");
  EXPECT_EQ(requests[2].body, kChatBody);
  // Gemini takes the key in the query, so it must be escaped: "sk-a&b+c=d/e%f g" travels as
  // sk-a%26b%2Bc%3Dd%2Fe%25f%20g.
  EXPECT_EQ(requests[3].target, "/gemini/models/m-1:generateContent?key=" +
                                    support::percent_encode_unreserved(kAwkwardKey));
  // The search starts 4 characters after the start of "key=", so that the equals sign of the
  // parameter itself is not found.
  EXPECT_EQ(requests[3].target.find_first_of("&+= ", requests[3].target.find("key=") + 4),
            std::string::npos);
  EXPECT_EQ(requests[3].body,
            R"({"contents":[{"parts":[{"text":"hi"}]}],"generationConfig":{"maxOutputTokens":1}})");
  EXPECT_FALSE(requests[3].headers.count("authorization"));
}

TEST_F(ConnectivityTest, FailuresAreResultsThatNeverShowTheKey) {
  const std::string key = "sk-secret+1";
  store_provider_key("openai", key);
  store_provider_key("gemini", key);
  configure("openai", double_.base_url("openai"));
  configure("gemini", test::dead_loopback_base_url());

  double_.set_reply("/openai/chat/completions", {.status = 204, .body = ""});
  // The status alone decides; an empty body is no failure.
  EXPECT_TRUE(probe("openai").success) << "204 is a success";

  double_.set_accepted_key("sk-other");
  const ConnectivityTestResult rejected = probe("openai");
  EXPECT_FALSE(rejected.success);
  EXPECT_EQ(rejected.error_message,
            R"(provider returned 401 Unauthorized: {"error":{"message":"Incorrect API key provided: ***"}})");

  const ConnectivityTestResult unreachable = probe("gemini");
  EXPECT_FALSE(unreachable.success);
  ASSERT_TRUE(unreachable.error_message);
  EXPECT_TRUE(unreachable.error_message->starts_with("connection failed: ")) << *unreachable.error_message;
  // The message keeps the path of the address but drops the query, because that is where the
  // Gemini key travels.
  EXPECT_NE(unreachable.error_message->find(":generateContent"), std::string::npos);
  EXPECT_EQ(unreachable.error_message->find("key="), std::string::npos) << *unreachable.error_message;
  // Looks for the part before the plus sign, which reads the same raw or percent-encoded, so
  // either form of the key would be caught.
  EXPECT_EQ(unreachable.error_message->find("sk-secret"), std::string::npos);

  // A key of blanks counts as no key. The latency stays 0 because no request is made.
  store_provider_key("anthropic", "   ");
  const ConnectivityTestResult no_key = probe("anthropic");
  EXPECT_EQ(no_key.error_message, "No API key configured for provider 'anthropic'.");
  EXPECT_EQ(no_key.latency_ms, 0u);
  // The two are the 204 and the 401; the Gemini probe went to the dead address, not to this
  // double.
  EXPECT_EQ(double_.requests().size(), 2u) << "nothing sent without a key";
}

TEST_F(ConnectivityTest, KeysGoOnlyOverHttpsOrLoopbackAndNeverThroughARedirect) {
  ProviderDouble elsewhere;
  store_provider_key("openai", "sk-1");
  // The address carries a key in its own query; the refusal below must show the address without
  // it.
  configure("openai", "http://provider.example/v1?key=sk-1");
  const ConnectivityTestResult insecure = probe("openai");
  EXPECT_EQ(insecure.latency_ms, 0u);
  EXPECT_EQ(insecure.error_message,
            "refusing to send the API key to http://provider.example/v1: an https:// address is "
            "needed (http:// only to this machine's loopback)");

  configure("openai", double_.base_url("openai"));
  // A 307 asks the client to repeat the same POST at the new address, so following it would carry
  // the key to the second double. The redirect is reported as a failed status instead.
  double_.set_reply("/openai/chat/completions",
                    {.status = 307,
                     .body = "moved",
                     .location = elsewhere.base_url("openai") + "/chat/completions"});
  const ConnectivityTestResult redirected = probe("openai");
  EXPECT_EQ(redirected.error_message, "provider returned 307 Temporary Redirect: moved");
  EXPECT_TRUE(elsewhere.requests().empty()) << "the key must not follow the redirect";
}

TEST_F(ConnectivityTest, AStalledProviderEndsAtTheLimit) {
  store_provider_key("openai", "sk-1");
  configure("openai", double_.base_url("openai"));
  // The status line arrives but the body never finishes, so the message has the status and a fixed
  // text in place of the partial body.
  double_.set_reply("/openai/chat/completions", {.status = 500, .body = "part", .stall = true});
  client.request_limit = std::chrono::milliseconds(200);
  const ConnectivityTestResult stalled = probe("openai");
  EXPECT_FALSE(stalled.success);
  EXPECT_EQ(stalled.error_message, "provider returned 500 Internal Server Error: failed to read error body");
  // The lower bound shows that the probe waited for the limit of 200 ms and did not give up
  // earlier.
  EXPECT_GE(stalled.latency_ms, 200u);
}

struct ExaConnectivityTest : test::ProviderTest {
  // Hands back the Result unchecked, because an unreachable Exa address is an error of the call
  // and not a result with success false.
  Result<ConnectivityTestResult> run() { return run_exa_connectivity_test(root, client, store); }
  // A failing ASSERT leaves this helper only; the calling test would run on with the old address.
  void point_at(const std::string& base) {
    ASSERT_TRUE(workspace::modify_workspace_settings(root, [&](auto& document) {
      document.ai.exa_pool_base_url = base;
      return Status{};
    }));
  }
};

TEST_F(ExaConnectivityTest, ProbesTheSearchAndReportsWhatCameBack) {
  EXPECT_EQ(run()->error_message, "No API key configured for Exa.");
  store_key("provider.exa_pool.api_key", " exa-key ");
  // Blanks around the stored key and address and the trailing slashes are removed, which gives the
  // target /search and the header "Bearer exa-key".
  point_at("  " + double_.search_base_url() + "/// ");
  const auto ok = run();
  ASSERT_TRUE(ok) << ok.error();
  EXPECT_TRUE(ok->success);
  // A count of one also proves that the run without a key sent nothing.
  ASSERT_EQ(double_.requests().size(), 1u);
  const auto request = double_.requests()[0];
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.target, "/search");
  EXPECT_EQ(request.header("Authorization"), "Bearer exa-key");
  EXPECT_EQ(request.header("Content-Type"), "application/json");
  EXPECT_EQ(request.body, R"({"numResults":1,"query":"test"})");
  // The latency differs from run to run, so the text before it and after it is checked separately.
  // A missing error is written as null, not left out.
  EXPECT_EQ(write_compact_json(*ok).find(R"({"success":true,"latencyMs":)"), 0u);
  EXPECT_NE(write_compact_json(*ok).find(R"(,"errorMessage":null})"), std::string::npos);

  double_.set_accepted_key("other");
  EXPECT_EQ(run()->error_message,
            R"(Exa returned 401 Unauthorized: {"error":{"message":"Incorrect API key provided: ***"}})");

  point_at("http://search.example");
  EXPECT_EQ(run()->error_message,
            "refusing to send the API key to http://search.example/search: an https:// address is "
            "needed (http:// only to this machine's loopback)");

  point_at(test::dead_loopback_base_url());
  const auto unreachable = run();
  ASSERT_FALSE(unreachable);
  EXPECT_TRUE(unreachable.error().starts_with("connection failed: ")) << unreachable.error();
}

}  // namespace
}  // namespace qv::ai
