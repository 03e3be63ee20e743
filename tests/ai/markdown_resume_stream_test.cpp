/*
 * Runs the Markdown resume import against a scripted relay and checks the request it sends, the
 * events that reach the shell and the messages shown for bad answers. A test starts a stream with
 * begin, then calls events, which waits for the runtime to go idle before it copies what the shell
 * received. The shell keeps its events until they are cleared, so a test with several streams
 * clears them in between. A good answer arrives whole in one completed event; a bad one gives a
 * single error event.
 */
#include "ai/markdown_resume_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/stream_cancel_registry.h"
#include "storage/documents/markdown_resume_prompt.h"
#include "support/json_reader.h"
#include "test_support/app_fixture.h"
#include "test_support/json_text.h"
#include "test_support/scripted_relay.h"

namespace {

using qv::JsonValue;
using qv::test::RelayScript;
using qv::test::ScriptedRelay;
using qv::test::sse;

using qv::test::json;

// Shared by the answers that end normally but hold no resume, whether they are not JSON, JSON of
// the wrong kind or an object without usable content.
const std::string kUnreadable = "AI 返回的内容无法识别为简历，请重试一次或换一个模型。";

// Only 44 characters, but well over 50 bytes in UTF-8, so it passes the length check, which counts
// bytes.
const std::string kResume =
    "# 王小明\n\n## 工作经历\n- 某公司 后端工程师 2020-01 至今，负责接口设计";

std::string answer_chunk(const std::string& text) {
  // Going through a JSON value escapes the quotes and line breaks of the text, so a fragment of
  // JSON can travel inside the delta string.
  return sse(JsonValue({{"delta", text}}).dump());
}

struct MarkdownStream : testing::Test {
  qv::test::AppFixture fixture;
  // Taken from the state of the app, so it must be declared after the fixture: members are
  // initialised in the order of declaration.
  qv::ai::AiStreamCancelRegistry& registry =
      *qv::platform::find_shared<qv::ai::AiStreamCancelRegistry>(fixture.app().state);

  qv::Result<qv::ai::AiStreamStart> begin(ScriptedRelay& relay,
                                          qv::ai::StartMarkdownResumeStreamInput input) {
    return qv::ai::begin_markdown_resume_stream(fixture.app(), registry, input, relay.access());
  }

  std::vector<JsonValue> events() {
    // Without the wait the list could be read while the stream is still running.
    fixture.runtime().wait_until_idle();
    std::vector<JsonValue> payloads;
    for (const auto& [name, payload] : fixture.shell().events()) payloads.push_back(json(payload));
    return payloads;
  }
};

TEST_F(MarkdownStream, AsksWithTheParserPromptAndTheContentBetweenRules) {
  EXPECT_TRUE(qv::documents::kMarkdownResumeParserPrompt.starts_with(
      "You are a resume parser. Extract ALL information"));
  EXPECT_NE(qv::documents::kMarkdownResumeParserPrompt.find("every work experience"),
            std::string_view::npos);
  const auto messages = qv::documents::build_markdown_resume_messages("body");
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0]["role"], "system");
  EXPECT_EQ(messages[0]["content"], std::string(qv::documents::kMarkdownResumeParserPrompt));
  EXPECT_EQ(messages[1]["role"], "user");
  EXPECT_EQ(messages[1]["content"],
            "Below is a resume written in Markdown format. Extract all resume information using "
            "the EXACT JSON schema from the system prompt.\n\n---\nbody\n---");
}

TEST_F(MarkdownStream, DeliversTheConvertedRecordInOneCompletedEventAfterStarted) {
  // The fence and the object are split over two chunks, and neither parses alone; the answer has
  // to be joined before it is read.
  ScriptedRelay relay(RelayScript{.chunks = {
      answer_chunk("```json\n{\"personalInfo\":{\"fullName\":\"王小明\"},"),
      answer_chunk("\"summary\":\"后端\"}\n```"),
      sse(R"({"done":true,"finishReason":"stop"})")}});
  const auto start = begin(relay, {.content = "  \n" + kResume + "\n ", .request_id = " r "});
  ASSERT_TRUE(start) << start.error();
  EXPECT_EQ(start->request_id, " r ");
  EXPECT_EQ(start->model, "vendrasi");

  const auto stream = events();
  // The relay sent three chunks, but no delta event is passed on.
  ASSERT_EQ(stream.size(), 2u);
  EXPECT_EQ(stream[0]["kind"], "started");
  EXPECT_EQ(stream[0]["chunkIndex"], 0);
  EXPECT_EQ(stream[0]["accumulatedText"], "");
  EXPECT_TRUE(stream[0]["accumulatedThinking"].is_null());
  EXPECT_EQ(stream[1]["kind"], "completed");
  // The index follows the events sent, not the chunks of the relay.
  EXPECT_EQ(stream[1]["chunkIndex"], 1);
  EXPECT_EQ(stream[1]["accumulatedThinking"], "");
  EXPECT_TRUE(stream[1]["deltaText"].is_null());
  const std::string record = stream[1]["accumulatedText"];
  // The answer had line breaks and a fence; the record has neither, because it is the converted
  // document and not the raw text.
  EXPECT_EQ(record.find('\n'), std::string::npos) << record;
  const JsonValue document = json(record);
  // The answer names no language, so this value comes from the conversion.
  EXPECT_EQ(document["language"], "zh");
  EXPECT_NE(record.find("王小明"), std::string::npos);
  for (const JsonValue& event : stream) EXPECT_EQ(event["requestId"], " r ");

  const auto request = relay.requests().at(0);
  EXPECT_EQ(request.scope, "ai.resume.import_md");
  EXPECT_EQ(request.max_tokens, 16'384u);
  EXPECT_FALSE(request.tools);
  // The 4 is the length of "\n---": the message must end with the trimmed resume and the closing
  // rule, with no blanks in between.
  EXPECT_EQ(request.messages.at(1)["content"].get<std::string>().find(kResume + "\n---"),
            request.messages.at(1)["content"].get<std::string>().size() - kResume.size() - 4);
}

TEST_F(MarkdownStream, RefusesShortContentAndReportsBadAnswersAsOneError) {
  ScriptedRelay unused(RelayScript{});
  const std::string forty_nine(49, 'x');
  // With its blanks this is 52 bytes, but 49 after trimming, so the check must run on the trimmed
  // text.
  const auto short_content = begin(unused, {.content = " \n" + forty_nine + "\t"});
  ASSERT_FALSE(short_content);
  EXPECT_EQ(short_content.error(), "Content is too short to be a valid resume");
  EXPECT_TRUE(begin(unused, {.content = std::string(50, 'x')}));
  // The accepted 50 bytes started a real stream. It is waited for and its events are cleared, so
  // that they do not count in the first case below.
  events();
  fixture.shell().clear_events();

  const std::string done = sse(R"({"done":true,"finishReason":"stop"})");
  // The first script has valid JSON but no closing frame, and the third stops with "length"; both
  // are refused for how the stream ended, before the content counts. Prose around the object is
  // refused as well, and an empty summary with an unknown field counts as no resume.
  const std::pair<RelayScript, std::string> cases[] = {
      {{.chunks = {answer_chunk("{\"summary\":1}")}}, "模型未正常结束响应，请重试或切换模型。"},
      {{.chunks = {answer_chunk("Here it is: {}"), done}}, kUnreadable},
      {{.chunks = {answer_chunk("{}"), sse(R"({"done":true,"finishReason":"length"})")}},
       "模型输出达到长度上限，请缩短输入或切换模型。"},
      // Valid JSON that holds no resume must not be imported as an empty one.
      {{.chunks = {answer_chunk(R"([{"summary":"x"}])"), done}}, kUnreadable},
      {{.chunks = {answer_chunk(R"("a resume")"), done}}, kUnreadable},
      {{.chunks = {answer_chunk(R"({"summary":"","other":{}})"), done}}, kUnreadable},
  };
  for (const auto& [script, message] : cases) {
    ScriptedRelay relay(script);
    ASSERT_TRUE(begin(relay, {.content = kResume, .source_kind = "pdf"}));
    const auto stream = events();
    // No started event precedes the error, unlike in the successful run.
    ASSERT_EQ(stream.size(), 1u) << message;
    EXPECT_EQ(stream[0]["kind"], "error");
    EXPECT_TRUE(stream[0]["chunkIndex"].is_null());
    // Only the start is compared, as details may follow the message; the check after it keeps the
    // parser's own wording out.
    EXPECT_TRUE(stream[0]["errorMessage"].get<std::string>().starts_with(message))
        << stream[0]["errorMessage"];
    EXPECT_EQ(stream[0]["errorMessage"].get<std::string>().find("Failed to parse"),
              std::string::npos);
    EXPECT_EQ(relay.requests().at(0).scope, "ai.resume.import_pdf");
    fixture.shell().clear_events();
  }
}

}  // namespace
