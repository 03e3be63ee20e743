/*
 * Runs the resume parser from raw text to a finished document against the provider double. The
 * text is checked for length, the provider is resolved, the email is replaced by a placeholder,
 * the request is sent in the provider's own format, and the answer is read back with the address
 * restored. The fixture configures four providers, and each test sets the replies it needs before
 * it calls parse. The remaining tests stop the path at its different steps and check which error
 * comes out and whether anything was sent.
 */
#include "ai/provider_resume_parse.h"

#include <gtest/gtest.h>

#include <functional>

#include "ai/provider_fixture.h"
#include "storage/documents/markdown_resume_prompt.h"
#include "support/json_reader.h"
#include "support/json_writer.h"

namespace qv::test {
namespace {

const std::string kEmail = "wang.xm@example.com";
const std::string kResume = "# 王小明\n邮箱 " + kEmail + "\n## 工作经历\n- 某公司 后端工程师 2020-01 至今";
// The model copies the placeholder it was given; the host puts the address back.
const std::string kAnswer = R"({"personalInfo":{"fullName":"王小明","email":"[[PII:email:1]]"},"summary":"后端"})";

// Gives the text as a quoted, escaped JSON string. The model's answer is itself JSON inside a
// string member of the reply, so it has to be encoded once more before it is pasted into a body.
std::string json_string(const std::string& text) { return write_compact_json(JsonValue(text)); }

// Lists the member names so that a test can compare the complete set; an unexpected extra member
// fails as surely as a missing one.
std::vector<std::string> keys_of(const JsonValue& object) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : object.items()) keys.push_back(key);
  return keys;
}

// The trailing slashes on the configured addresses must not reach the request target, which the
// tests compare exactly.
struct ResumeParse : ProviderTest {
  void SetUp() override {
    for (const std::string id : {"openai", "orcarouter", "anthropic", "gemini"}) {
      store_provider_key(id, "sk-" + id);
      configure(id, double_.base_url(id == "orcarouter" ? "openai" : id) + "///");
    }
  }
  // Fills in the valid sample resume by default, so that a test names only the part it varies.
  Result<documents::ParsedResumeDocument> parse(std::optional<std::string> provider,
                                                std::string content = kResume,
                                                std::optional<std::string> base_url = std::nullopt,
                                                std::optional<std::string> locale = std::nullopt) {
    return ai::parse_resume_with_provider(
        root, {std::move(content), std::move(provider), std::nullopt, std::move(base_url), std::move(locale)},
        client, store);
  }
};

TEST_F(ResumeParse, EachFamilyGetsItsOwnRequestWithTheTextMaskedAndTheAnswerRestored) {
  // This reply wraps the answer in a code fence and the other two do not; all must give the same
  // document. None of the three states a finish reason, and that must not be held against them.
  double_.set_reply("/openai/chat/completions",
                    {.body = R"({"choices":[{"message":{"content":)" + json_string("```json\n" + kAnswer + "\n```") + "}}]}"});
  double_.set_reply("/anthropic/v1/messages",
                    {.body = R"({"content":[{"type":"text","text":)" + json_string(kAnswer) + "}]}"});
  double_.set_reply("/gemini/models/gemini-2.0-flash:generateContent",
                    {.body = R"({"candidates":[{"content":{"parts":[{"text":)" + json_string(kAnswer) + "}]}}]}"});
  set_default_provider("anthropic");

  using Check = std::function<void(const ProviderDouble::LoggedRequest&, const JsonValue&)>;
  const auto chat_completions = [](const std::string& key, const std::string& model) -> Check {
    // Captures by copy on purpose: key and model refer to temporaries made in the table below,
    // which are gone by the time the check runs.
    return [=](const ProviderDouble::LoggedRequest& request, const JsonValue& body) {
      EXPECT_EQ(request.target, "/openai/chat/completions");
      EXPECT_EQ(request.header("Authorization"), "Bearer " + key);
      // The exact list shows that no response_format is sent here, although gpt-4o is a model that
      // gets one in the JSON completion.
      EXPECT_EQ(keys_of(body), (std::vector<std::string>{"max_tokens", "messages", "model", "temperature"}));
      EXPECT_EQ(body["model"], model);
      EXPECT_EQ(body["max_tokens"], 16384);
      EXPECT_EQ(body["temperature"], 0.1);
      // Indexing the messages makes sense only if both are there. A failure here leaves just this
      // check, and the loop goes on with the next case.
      ASSERT_EQ(body["messages"].size(), 2u);
      EXPECT_EQ(body["messages"][0]["role"], "system");
      EXPECT_EQ(body["messages"][1]["role"], "user");
    };
  };
  // The provider names are given loosely on purpose: padded and capitalised, then in the alias
  // spelling orca_router. Both must end at the right key and model.
  const struct {
    std::optional<std::string> provider;
    Check check;
  } cases[] = {
      {" OpenAI ", chat_completions("sk-openai", "gpt-4o")},
      {"orca_router", chat_completions("sk-orcarouter", "orcarouter/free")},
      // No provider named: the settings' default one.
      {std::nullopt,
       [](const ProviderDouble::LoggedRequest& request, const JsonValue& body) {
         EXPECT_EQ(request.target, "/anthropic/v1/messages");
         EXPECT_EQ(request.header("x-api-key"), "sk-anthropic");
         EXPECT_EQ(request.header("anthropic-version"), "2023-06-01");
         // The key travels in the family's own header and must not be repeated as a bearer token.
         EXPECT_EQ(request.header("Authorization"), "");
         EXPECT_EQ(keys_of(body),
                   (std::vector<std::string>{"max_tokens", "messages", "model", "system", "temperature"}));
         EXPECT_EQ(body["model"], "claude-sonnet-4-20250514");
         EXPECT_EQ(body["max_tokens"], 16384);
         ASSERT_EQ(body["messages"].size(), 1u);
         EXPECT_EQ(body["messages"][0]["role"], "user");
       }},
      {"gemini",
       [](const ProviderDouble::LoggedRequest& request, const JsonValue& body) {
         EXPECT_EQ(request.target, "/gemini/models/gemini-2.0-flash:generateContent");
         EXPECT_EQ(request.header("x-goog-api-key"), "sk-gemini");
         EXPECT_EQ(request.header("Authorization"), "");
         EXPECT_EQ(keys_of(body),
                   (std::vector<std::string>{"contents", "generationConfig", "systemInstruction"}));
         // Gemini takes the token cap and the temperature inside generationConfig, not at the top
         // level as the others do.
         EXPECT_EQ(body["generationConfig"], (JsonValue{{"maxOutputTokens", 16384}, {"temperature", 0.1}}));
         EXPECT_EQ(body["contents"][0]["role"], "user");
       }},
  };
  for (const auto& c : cases) {
    // The double's log grows across the cases, so each one counts from here and must add exactly
    // one request.
    const std::size_t before = double_.requests().size();
    const auto document = parse(c.provider);
    ASSERT_TRUE(document) << c.provider.value_or("default") << ": " << document.error();
    EXPECT_EQ(document->language, "zh");
    ASSERT_EQ(document->sections.size(), 2u);
    EXPECT_EQ(document->sections[0].title, "个人信息");
    // The model answered with the placeholder, so finding the real address here proves that it was
    // put back.
    EXPECT_EQ(document->sections[0].content["email"], kEmail);

    const auto requests = double_.requests();
    ASSERT_EQ(requests.size(), before + 1);
    const auto& request = requests.back();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    // The search runs on the raw body, so the address would be found in any member. The
    // placeholder check next to it shows that it was replaced rather than dropped.
    EXPECT_EQ(request.body.find(kEmail), std::string::npos) << request.body;
    EXPECT_NE(request.body.find("[[PII:email:1]]"), std::string::npos);
    const JsonValue body = parse_json_text(request.body).value();
    c.check(request, body);
    // The prompt is encoded the way the body holds it, so line breaks and quotes match in escaped
    // form. Starting at 1 skips the opening quote, and 60 bytes are enough to recognise the
    // prompt.
    EXPECT_NE(request.body.find(json_string(std::string(documents::kMarkdownResumeParserPrompt)).substr(1, 60)),
              std::string::npos);
  }
}

TEST_F(ResumeParse, RefusesShortTextBeforeAnythingIsResolvedOrSent) {
  // Without the outer whitespace 49 characters are left, one short of the limit. The provider name
  // is unknown as well, so getting the length error proves that this check comes first.
  const auto too_short = parse("no-such-provider", " \n" + std::string(49, 'x') + "\t ");
  ASSERT_FALSE(too_short);
  EXPECT_EQ(too_short.error(), "Content is too short to be a valid resume");
  EXPECT_TRUE(double_.requests().empty());

  double_.set_reply("/openai/chat/completions",
                    {.body = R"({"choices":[{"message":{"content":"{\"summary\":\"x\"}"}}]})"});
  // Exactly 50 characters pass. The locale en makes the section title Summary.
  const auto fifty = parse("openai", std::string(50, 'x'), std::nullopt, "en");
  ASSERT_TRUE(fifty) << fifty.error();
  EXPECT_EQ(fifty->sections.at(0).title, "Summary");
  EXPECT_EQ(double_.requests().size(), 1u);
}

TEST_F(ResumeParse, TheKeyGoesOnlyToTheConfiguredAddressOverHttpsOrLoopback) {
  // The address is on loopback and would be acceptable as such; it is refused because it is not
  // the one configured for openai.
  const auto elsewhere = parse("openai", kResume, double_.base_url("gemini"));
  ASSERT_FALSE(elsewhere);
  EXPECT_NE(elsewhere.error().find("sent only to its configured address"), std::string::npos) << elsewhere.error();
  // Being the configured address is not enough either: plain http to a host that is not loopback
  // is refused before a connection is tried.
  configure("openai", "http://192.0.2.1/v1");
  const auto plain_http = parse("openai");
  ASSERT_FALSE(plain_http);
  EXPECT_NE(plain_http.error().find("https"), std::string::npos) << plain_http.error();
  EXPECT_TRUE(double_.requests().empty());
}

TEST_F(ResumeParse, ARejectedKeyIsReportedWithTheProvidersAnswerButNotTheKey) {
  double_.set_accepted_key("sk-other");
  const auto rejected = parse("openai");
  ASSERT_FALSE(rejected);
  EXPECT_TRUE(rejected.error().starts_with("AI returned 401 Unauthorized: {\"error\":")) << rejected.error();
  // The provider's sentence is kept for the user and only the key it quotes is masked.
  EXPECT_NE(rejected.error().find("Incorrect API key provided: ***"), std::string::npos) << rejected.error();
  EXPECT_EQ(rejected.error().find("sk-openai"), std::string::npos) << rejected.error();
}

TEST_F(ResumeParse, RepliesWithoutAUsableResumeFailWithTheirStep) {
  const std::string kUnreadable = "AI 返回的内容无法识别为简历，请重试一次或换一个模型。";
  // Wraps a text as the model's answer in an otherwise valid chat completion, so that the failure
  // comes from the text itself.
  const auto content = [](const std::string& text) {
    return R"({"choices":[{"message":{"content":)" + json_string(text) + "}}]}";
  };
  // There are three kinds of failure. A reply without answer text is a structure error, an answer
  // that is no resume gets the sentence meant for the user, and an HTTP error passes on status and
  // body. The object with an unknown member and an empty summary belongs to the second kind: it
  // parses, but nothing in it is resume content.
  const struct {
    std::string provider;
    std::string path;
    ProviderDouble::Reply reply;
    std::string message;
  } cases[] = {
      {"openai", "/openai/chat/completions", {.body = R"({"choices":[]})"}, "Invalid AI response structure"},
      {"openai", "/openai/chat/completions", {.body = R"({"choices":[{"message":{"content":null}}]})"},
       "Invalid AI response structure"},
      {"anthropic", "/anthropic/v1/messages", {.body = R"({"stop_reason":"end_turn"})"},
       "Invalid AI response structure"},
      {"gemini", "/gemini/models/gemini-2.0-flash:generateContent", {.body = R"({"candidates":[]})"},
       "Invalid AI response structure"},
      // An answer that cannot be read as a resume is said for the user, never as a parser's text.
      {"openai", "/openai/chat/completions", {.body = "not json"}, kUnreadable},
      {"openai", "/openai/chat/completions", {.body = content("Here it is: {}")}, kUnreadable},
      // Valid JSON that holds no resume must not become an empty one.
      {"openai", "/openai/chat/completions", {.body = content(R"([{"summary":"x"}])")}, kUnreadable},
      {"openai", "/openai/chat/completions", {.body = content(R"("a resume")")}, kUnreadable},
      {"openai", "/openai/chat/completions", {.body = content(R"({"résumé":{},"summary":""})")}, kUnreadable},
      {"openai", "/openai/chat/completions", {.status = 500, .body = "overloaded"},
       "AI returned 500 Internal Server Error: overloaded"},
  };
  for (const auto& c : cases) {
    double_.set_reply(c.path, c.reply);
    const auto document = parse(c.provider);
    ASSERT_FALSE(document) << c.message;
    EXPECT_TRUE(document.error().starts_with(c.message)) << document.error();
  }
  // The same unreadable answer under the locale en gives the English sentence.
  double_.set_reply("/openai/chat/completions", {.body = content("Here it is: {}")});
  EXPECT_EQ(parse("openai", kResume, std::nullopt, "en").error(),
            "The AI's answer could not be read as a resume. Please try again or choose another model.");
  // With no server at the address there is no status to report, so the error takes its own prefix.
  configure("openai", dead_loopback_base_url());
  EXPECT_TRUE(parse("openai").error().starts_with("AI request failed: ")) << parse("openai").error();
}

}  // namespace
}  // namespace qv::test
