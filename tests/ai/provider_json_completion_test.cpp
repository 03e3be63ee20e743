/*
 * Follows a JSON completion from the request body to the extracted object for the OpenAI,
 * Anthropic and Gemini request styles. The first tests call the body builders, the model lists and
 * the answer readers directly with literal JSON. The fixture tests then run the whole call against
 * the provider double, which must be given its replies first and afterwards shows the requests it
 * logged. The last ones cover replies and connections that fail, where the wording of the error
 * differs by family.
 */
#include "ai/provider_json_completion.h"

#include <gtest/gtest.h>

#include "ai/provider_fixture.h"
#include "support/json_reader.h"

namespace qv::ai {
namespace {

using test::ProviderDouble;

// A cap of 0 means none was asked for: Anthropic and Gemini bodies then carry 1024, while the
// OpenAI body leaves max_tokens out. A cap of 1025 goes through unchanged in all three. The
// expected strings are compared whole, so the alphabetical order of the members matters too.
TEST(ProviderJsonBodies, TokenCapsPerFamily) {
  struct Case {
    std::uint32_t cap;
    std::string anthropic;
    std::string gemini;
    std::string openai;
  } cases[] = {
      {0, "1024", "1024", ""},
      {1024, "1024", "1024", R"("max_tokens":1024,)"},
      {1025, "1025", "1025", R"("max_tokens":1025,)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(anthropic_request_body("claude", "sys", "user", c.cap),
              R"({"max_tokens":)" + c.anthropic +
                  R"(,"messages":[{"content":"user","role":"user"}],"model":"claude","system":"sys"})");
    EXPECT_EQ(gemini_request_body("gemini-x", "sys", "user", c.cap),
              R"({"contents":[{"parts":[{"text":"user"}],"role":"user"}],"generationConfig":)"
              R"({"maxOutputTokens":)" +
                  c.gemini + R"(},"systemInstruction":{"parts":[{"text":"sys"}]}})");
    // The system prompt is empty here, and the system message is still sent with empty content.
    EXPECT_EQ(openai_request_body("m", "", "user", c.cap),
              "{" + c.openai +
                  R"("messages":[{"content":"","role":"system"},{"content":"user","role":"user"}],)"
                  R"("model":"m","temperature":0.3})");
  }
  // These models are on the JSON mode lists, so their bodies gain a member that the models m and
  // gemini-x above do not get.
  EXPECT_NE(openai_request_body("gpt-4o", "s", "u", 0).find(R"(,"response_format":{"type":"json_object"},)"),
            std::string::npos);
  EXPECT_NE(gemini_request_body("Gemini-2.5-Flash", "s", "u", 0)
                .find(R"({"maxOutputTokens":1024,"responseMimeType":"application/json"})"),
            std::string::npos);
}

// Letter case and a leading openai/ or models/ do not matter. What follows a listed name does:
// gpt-4o with a date after it counts, gpt-4o- with nothing after the dash does not, and
// gemini-2.5-flash-preview is not taken for gemini-2.5-flash.
TEST(ProviderJsonBodies, JsonModeLists) {
  const struct {
    std::string model;
    bool openai;
    bool gemini;
  } cases[] = {
      {"openai/GPT-4o-2024-08-06", true, false}, {"gpt-4o-", false, false},
      {"deepseek-chat", true, false},            {"deepseek-reasoner", false, false},
      {"gpt-4.1-2025", true, false},             {"gpt-4.1-20", true, false},
      {"gpt-4o/", false, false},                 {"gpt-4.1-nano", true, false},
      {"Gemini-2.5-Flash", false, true},         {"gemini-2.5-flash-preview", false, false},
      {"models/gemini-3.1-pro-preview", false, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(json_response_format_for_model(c.model).has_value(), c.openai) << c.model;
    EXPECT_EQ(gemini_json_mode_model(c.model), c.gemini) << c.model;
  }
}

TEST(ProviderJsonReaders, AnswerTextOfEachFamily) {
  const auto json = [](const char* text) { return parse_json_text(text).value(); };
  // An empty string is still an answer, while a list of parts without any text, or no choices at
  // all, gives no value. Callers have to keep the two apart.
  EXPECT_EQ(openai_completion_text(json(R"({"choices":[{"message":{"content":""}}]})")), "");
  EXPECT_EQ(openai_completion_text(json(R"({"choices":[{"message":{"content":[{"text":"a"},{"x":1},{"text":"b"}]}}]})")),
            "ab");
  EXPECT_FALSE(openai_completion_text(json(R"({"choices":[{"message":{"content":[{"x":1}]}}]})")));
  EXPECT_FALSE(openai_completion_text(json(R"({"choices":[]})")));
  const JsonValue blocks = json(R"([{"type":"thinking","text":"no"},{"type":"text","text":"a"},)"
                                R"({"type":"tool_use"},{"type":"text","text":"b"}])");
  // Only blocks of type text are joined. The thinking block carries text as well and must be left
  // out, so the result is ab and not noab.
  EXPECT_EQ(anthropic_content_text(&blocks), "ab");
  // Here the thought flag decides: true drops the part, false keeps it.
  EXPECT_EQ(gemini_parts_text(json(R"([{"text":"no","thought":true},{"text":"a"},{"text":"b","thought":false}])")),
            "ab");
}

// Stores a key and an address for each provider before every test. Each key contains the
// provider's own id, so a request sent with another provider's key shows up in the header checks.
struct ProviderJsonCompletion : test::ProviderTest {
  Result<JsonValue> complete(const std::string& provider, std::uint32_t cap = 0) {
    return run_provider_json_completion(root, "sys", "user", provider, std::nullopt, std::nullopt, cap,
                                        client, store);
  }
  void SetUp() override {
    for (const std::string id : {"openai", "orcarouter", "anthropic", "gemini"}) {
      store_provider_key(id, "sk-" + id);
      // The orcarouter provider speaks the OpenAI format and shares that path of the double. The
      // two extra slashes must be gone before the path is appended, or the request would miss the
      // path its reply is set for.
      configure(id, double_.base_url(id == "orcarouter" ? "openai" : id) + "//");
    }
  }
};

TEST_F(ProviderJsonCompletion, EachFamilyReturnsTheExtractedObject) {
  // The object is wrapped in a code fence that has to be stripped first. The null error and the
  // empty refusal must not count as failures.
  double_.set_reply("/openai/chat/completions",
                    {.body = R"({"error":null,"choices":[{"message":{"content":"```json\n{\"a\":1}\n```",)"
                             R"("refusal":""},"finish_reason":"stop"}]})"});
  // Joining the thinking text with the answer would give {}{"b":2}, which is not one JSON object.
  double_.set_reply("/anthropic/v1/messages",
                    {.body = R"({"content":[{"type":"thinking","text":"{}"},{"type":"text","text":"{\"b\":2}"}],)"
                             R"("stop_reason":"end_turn"})"});
  double_.set_reply("/gemini/models/gemini-2.0-flash:generateContent",
                    {.body = R"({"candidates":[{"content":{"parts":[{"text":"{\"x\":0}","thought":true},)"
                             R"({"text":"{\"c\":3}"}]},"finishReason":"STOP"}]})"});
  EXPECT_EQ(complete("openai").value(), (JsonValue{{"a", 1}}));
  EXPECT_EQ(complete("orcarouter").value(), (JsonValue{{"a", 1}}));
  EXPECT_EQ(complete("anthropic").value(), (JsonValue{{"b", 2}}));
  EXPECT_EQ(complete("gemini", 2000).value(), (JsonValue{{"c", 3}}));

  const auto requests = double_.requests();
  // The log keeps the order of the calls above: openai, orcarouter, anthropic, gemini.
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[0].header("Authorization"), "Bearer sk-openai");
  // No max_tokens appears because the cap was left at 0.
  EXPECT_EQ(requests[0].body,
            R"({"messages":[{"content":"sys","role":"system"},{"content":"user","role":"user"}],)"
            R"("model":"gpt-4o","response_format":{"type":"json_object"},"temperature":0.3})");
  EXPECT_EQ(requests[1].header("Authorization"), "Bearer sk-orcarouter");
  EXPECT_NE(requests[1].body.find(R"("model":"orcarouter/free")"), std::string::npos);
  EXPECT_EQ(requests[2].target, "/anthropic/v1/messages");
  EXPECT_EQ(requests[2].header("x-api-key"), "sk-anthropic");
  EXPECT_EQ(requests[2].header("anthropic-version"), "2023-06-01");
  EXPECT_EQ(requests[3].target, "/gemini/models/gemini-2.0-flash:generateContent");
  EXPECT_EQ(requests[3].header("x-goog-api-key"), "sk-gemini");
  EXPECT_NE(requests[3].body.find(R"("maxOutputTokens":2000,"responseMimeType":"application/json")"),
            std::string::npos);
}

// The failure checks run before the answer is used: the first two cases hold a usable {} yet must
// be reported as a refusal. An empty blockReason is enough for that, and an empty error object is
// enough for the provider error. In the 429 case the echoed key has to come back as ***.
TEST_F(ProviderJsonCompletion, RepliesThatCarryNoUsableAnswer) {
  const std::string refusal = std::string(kModelRefusalMessage);
  const struct {
    std::string provider;
    std::string path;
    ProviderDouble::Reply reply;
    std::string message;
  } cases[] = {
      {"openai", "/openai/chat/completions",
       {.body = R"({"choices":[{"message":{"content":"{}","refusal":"no"},"finish_reason":"stop"}]})"},
       refusal},
      {"gemini", "/gemini/models/gemini-2.0-flash:generateContent",
       {.body = R"({"promptFeedback":{"blockReason":""},"candidates":[{"content":{"parts":[{"text":"{}"}]},)"
                R"("finishReason":"STOP"}]})"},
       refusal},
      {"anthropic", "/anthropic/v1/messages", {.body = R"({"error":{},"content":[]})"},
       "模型服务返回错误，请稍后重试。"},
      {"anthropic", "/anthropic/v1/messages",
       {.status = 429, .body = R"({"message":"slow down, sk-anthropic"})"},
       R"(Anthropic returned 429 Too Many Requests: {"message":"slow down, ***"})"},
      {"openai", "/openai/chat/completions", {.status = 200, .body = "not json"},
       "failed to parse provider JSON response: "},
      // The Gemini status alone tells the failure: a body that never ends is not waited for.
      {"gemini", "/gemini/models/gemini-2.0-flash:generateContent",
       {.status = 429, .body = "partial", .stall = true},
       "Gemini 服务返回 HTTP 429，请检查模型设置或稍后重试。"},
  };
  // The stalled reply would hold a waiting call for the full 5000 ms. The 4000 ms bound below
  // therefore tells a call that stopped at the status from one that ran into the limit.
  client.request_limit = std::chrono::milliseconds(5000);
  for (const auto& c : cases) {
    double_.set_reply(c.path, c.reply);
    const auto started = std::chrono::steady_clock::now();
    const auto answer = complete(c.provider);
    ASSERT_FALSE(answer) << c.message;
    // Compared as a prefix, since the parse error goes on with details after the colon.
    EXPECT_TRUE(answer.error().starts_with(c.message)) << answer.error();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(4000))
        << c.message << ": no answer waits for a body it does not need";
  }

  // The text is a valid object, so the stop reason alone must cause the failure: end_turn was
  // accepted earlier, stop is not. The error must also differ from the refusal message.
  double_.set_reply("/anthropic/v1/messages",
                    {.body = R"({"content":[{"type":"text","text":"{}"}],"stop_reason":"stop"})"});
  const auto abnormal = complete("anthropic");
  ASSERT_FALSE(abnormal);
  EXPECT_NE(abnormal.error(), refusal);

  set_default_provider("OpenAI");
  // The key is stored under the capitalised spelling, so a missing key cannot be the cause of the
  // failure. The id itself is refused, and the unchanged request count shows that this happens
  // before sending.
  store_provider_key("OpenAI", "sk-caps");
  const std::size_t sent = double_.requests().size();
  EXPECT_EQ(run_provider_json_completion(root, "s", "u", std::nullopt, std::nullopt, std::nullopt, 0,
                                         client, store)
                .error(),
            "provider 'OpenAI' is not supported for job engine.");
  EXPECT_EQ(double_.requests().size(), sent);
}

TEST_F(ProviderJsonCompletion, ConnectionFailuresPerFamily) {
  configure("anthropic", test::dead_loopback_base_url());
  configure("gemini", test::dead_loopback_base_url());
  // The Anthropic error names the address it tried, while the Gemini one is a fixed sentence
  // without it.
  EXPECT_TRUE(complete("anthropic").error().starts_with("failed to call Anthropic http://127.0.0.1:"));
  EXPECT_EQ(complete("gemini").error(), "Gemini 连接失败，请检查网络后重试。");
}

}  // namespace
}  // namespace qv::ai
