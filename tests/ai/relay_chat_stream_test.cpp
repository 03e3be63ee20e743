/*
 * Runs run_relay_chat_stream against a relay that plays back a script, then checks what the stream
 * sent, what it emitted and how it ended. Each test puts headers, body chunks and an ending into a
 * RelayScript, gives it to a ScriptedRelay and passes that to EngineRun::run. The outcome is then
 * read from three places: the returned Status, the requests the relay recorded and the payloads
 * from EngineRun::events. Chunks are raw bytes, so a test chooses where an event is cut. The
 * cancel tests also share the engine's registry with the running stream.
 */
#include "ai/relay_chat_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "support/json_reader.h"
#include "test_support/app_fixture.h"
#include "test_support/json_text.h"
#include "test_support/scripted_relay.h"

namespace {

using qv::JsonValue;
using qv::ai::AiStreamParams;
using qv::entitlement::RelayBodyEnd;
using qv::test::RelayScript;
using qv::test::ScriptedRelay;
using qv::test::sse;

// Twenty-six letters and digits, the form relay_request_id accepts. Change the length and the
// labelled messages below lose their suffix.
const std::string kRequestId = "01HZX3K9Q2ABCDEFGHJKMNPQRS";
// Expected at the end of a failure message when the script sends the id header. Cases without that
// header expect the bare message.
const std::string kLabel = "（请求编号：" + kRequestId + "）";

using qv::test::json;

// Keeps the app and the cancel registry together for a run. The registry is a member so that a
// test can mark a cancel before run or from another thread while run blocks.
struct EngineRun {
  qv::test::AppFixture fixture;
  qv::ai::AiStreamCancelRegistry registry;

  // Sets the request id and start time over whatever the caller put in params. The cancel tests
  // depend on this, since they mark "req-1" in the registry. Because params is a copy, a caller
  // can change its own and run again.
  qv::Status run(ScriptedRelay& relay, AiStreamParams params,
                 qv::entitlement::RelayStreamLimits limits = {}) {
    params.request_id = "req-1";
    params.started_at_epoch_ms = 1000;
    return qv::ai::run_relay_chat_stream(fixture.app(), registry, params, relay.access(limits));
  }

  // Parses the emitted payloads in order. A wrong event name fails the test but the payload is
  // still collected, so the later checks also report.
  std::vector<JsonValue> events() {
    std::vector<JsonValue> payloads;
    for (const auto& [name, payload] : fixture.shell().events()) {
      EXPECT_EQ(name, "desktop://ai-stream");
      payloads.push_back(json(payload));
    }
    return payloads;
  }
};

// Allows images from the start, so a test that sends some only has to fill params.images.
AiStreamParams prompt(std::string text) {
  AiStreamParams params;
  params.prompt = std::move(text);
  params.images_allowed = true;
  return params;
}

TEST(RelayChatStream, EmitsStartedThenEachPieceThenCompleted) {
  // The first two chunks join into "Hello", closed by a CRLF blank line. The empty delta gets its
  // blank line only from the third chunk, and the done event is split between the third and
  // fourth. The delta after done has to be dropped.
  ScriptedRelay relay(RelayScript{
      .headers = {{"x-request-id", kRequestId}},
      // Pieces cut inside blocks and separators, a comment, CRLF, and an empty delta ignored.
      .chunks = {": keep-alive\n\ndata: {\"delta\":\"Hel", "lo\"}\r\n\r\ndata: {\"delta\":\"\"}\n",
                 "\n" + sse(R"({"delta":", 世界"})") + "data: {\"done\":true,",
                 "\"finishReason\":\"stop\"}\n\n" + sse(R"({"delta":"after the end"})")},
  });
  EngineRun engine;
  ASSERT_TRUE(engine.run(relay, prompt("hi")));

  const std::vector<JsonValue> events = engine.events();
  // One started, two deltas and one completed. The keep-alive comment, the empty delta and the
  // late delta produce no event. This is an ASSERT because indexes up to 3 are read below.
  ASSERT_EQ(events.size(), 4u);
  // The order matters as well as the names: the loop compares members by position.
  const char* members[] = {"requestId",       "provider",         "model",
                           "kind",            "startedAtEpochMs", "emittedAtEpochMs",
                           "finishedAtEpochMs", "chunkIndex",     "deltaText",
                           "accumulatedText", "accumulatedThinking", "errorMessage",
                           "toolCall"};
  for (const JsonValue& event : events) {
    // Stops before the loop if the count differs, which keeps members[at++] inside its 13 entries.
    ASSERT_EQ(event.size(), 13u) << event.dump();
    std::size_t at = 0;
    for (const auto& [name, value] : event.items()) EXPECT_EQ(name, members[at++]);
    EXPECT_EQ(event["requestId"], "req-1");
    EXPECT_EQ(event["provider"], "vendrasi");
    EXPECT_EQ(event["model"], "vendrasi");
    EXPECT_EQ(event["startedAtEpochMs"], 1000);
    EXPECT_TRUE(event["toolCall"].is_null());
    EXPECT_TRUE(event["errorMessage"].is_null());
  }
  EXPECT_EQ(events[0]["kind"], "started");
  // Before any text has arrived these are null, not zero or an empty string.
  for (const char* empty : {"finishedAtEpochMs", "chunkIndex", "deltaText", "accumulatedText",
                            "accumulatedThinking"}) {
    EXPECT_TRUE(events[0][empty].is_null()) << empty;
  }
  EXPECT_EQ(events[1]["kind"], "delta");
  // Numbering starts at 1 and counts emitted pieces, so the empty delta between the two texts uses
  // up no number.
  EXPECT_EQ(events[1]["chunkIndex"], 1);
  EXPECT_EQ(events[1]["deltaText"], "Hello");
  EXPECT_EQ(events[1]["accumulatedText"], "Hello");
  EXPECT_EQ(events[2]["chunkIndex"], 2);
  EXPECT_EQ(events[2]["deltaText"], ", 世界");
  EXPECT_EQ(events[2]["accumulatedText"], "Hello, 世界");
  EXPECT_TRUE(events[2]["finishedAtEpochMs"].is_null());
  EXPECT_EQ(events[3]["kind"], "completed");
  // The completed event repeats the index of the last delta and does not take 3 for itself.
  EXPECT_EQ(events[3]["chunkIndex"], 2);
  EXPECT_EQ(events[3]["accumulatedText"], "Hello, 世界");
  // Empty text here, unlike the null in the started event: the stream has ended and there was no
  // thinking.
  EXPECT_EQ(events[3]["accumulatedThinking"], "");
  EXPECT_TRUE(events[3]["deltaText"].is_null());
  // The finish time is not fixed by the test, so only its order after the start time of 1000 is
  // checked.
  EXPECT_GE(events[3]["finishedAtEpochMs"].get<std::uint64_t>(), 1000u);
}

TEST(RelayChatStream, SendsTheTrimmedInstructionTheNonBlankTurnsAndThePromptLast) {
  ScriptedRelay relay(RelayScript{.chunks = {sse(R"({"delta":"ok","done":true,"finishReason":"stop"})")}});
  EngineRun engine;
  // The surrounding blanks are deliberate. The instruction and the turns are trimmed, but the
  // prompt must reach the relay exactly as written.
  AiStreamParams params = prompt("  rewrite this \n");
  params.system_prompt = "\t be brief  ";
  // The middle turn holds only a newline and an ideographic space (U+3000). It has to be dropped,
  // so the blank check must know more than ASCII whitespace.
  params.conversation = {{qv::ai::AiConversationRole::user, " first "},
                         {qv::ai::AiConversationRole::assistant, " \n\u3000"},
                         {qv::ai::AiConversationRole::assistant, "answer"}};
  params.model = "m-2";
  ASSERT_TRUE(engine.run(relay, params));
  ASSERT_EQ(relay.requests().size(), 1u);
  const auto request = relay.requests()[0];
  EXPECT_EQ(request.scope, "ai.chat");
  EXPECT_EQ(request.model, "m-2");
  EXPECT_FALSE(request.tools);
  EXPECT_FALSE(request.tool_choice);
  EXPECT_EQ(JsonValue(request.messages), json(R"([
    {"content":"be brief","role":"system"},
    {"content":"first","role":"user"},
    {"content":"answer","role":"assistant"},
    {"content":"  rewrite this \n","role":"user"}])"));

  // A blank instruction adds no message; images go as parts and choose the PDF import scope.
  ScriptedRelay with_images(RelayScript{.chunks = {sse(R"({"delta":"ok","done":true,"finishReason":"stop"})")}});
  params.system_prompt = "   ";
  params.conversation.clear();
  // Without images this scenario maps to ai.resume.import_md, as the scope table in the next test
  // shows. The two images are what turn it into import_pdf.
  params.scenario = "resume-import";
  params.images = {"data:image/png;base64,AA==", "https://example.invalid/b.png"};
  ASSERT_TRUE(engine.run(with_images, params));
  const auto imaged = with_images.requests()[0];
  EXPECT_EQ(imaged.scope, "ai.resume.import_pdf");
  // With images the content becomes an array: the text part first, then the images in the order
  // given, with both kinds of URL unchanged.
  EXPECT_EQ(JsonValue(imaged.messages), json(R"([{"content":[
    {"text":"  rewrite this \n","type":"text"},
    {"image_url":{"url":"data:image/png;base64,AA=="},"type":"image_url"},
    {"image_url":{"url":"https://example.invalid/b.png"},"type":"image_url"}],"role":"user"}])"));
}

TEST(RelayChatStream, ScopesFollowTheScenarioAndLimitsAreClamped) {
  // The scenario is trimmed but compared case-sensitively: " translate " finds its scope, while
  // "Translate" falls back to ai.chat just as a missing scenario does.
  const std::pair<std::optional<std::string>, std::string> scopes[] = {
      {" translate ", "ai.translate"},       {"Translate", "ai.chat"},
      {"jd-analysis", "ai.jd_analysis"},     {"cover-letter", "ai.cover_letter"},
      {"grammar-check", "ai.grammar_check"}, {"resume-import", "ai.resume.import_md"},
      {"generate-resume", "ai.resume.generate"}, {"ai-chat", "ai.chat"},
      {std::nullopt, "ai.chat"},
  };
  for (const auto& [scenario, scope] : scopes) {
    EXPECT_EQ(qv::ai::scope_for_scenario(scenario), scope) << scenario.value_or("none");
  }
  struct Limit {
    std::optional<std::uint32_t> asked;
    std::optional<std::uint32_t> without_tools;
    std::optional<std::uint32_t> with_tools;
  };
  // A requested limit is raised to at least 256, or 4096 with tools, and cut to at most 32,000. So
  // 1000 stays 1000 without tools but becomes 4096 with them, and 5000 passes both ways. Zero
  // counts as a request and is raised; an unset limit stays unset.
  const Limit limits[] = {
      {100, 256, 4096},         {0, 256, 4096},           {256, 256, 4096},
      {1000, 1000, 4096},       {4096, 4096, 4096},       {5000, 5000, 5000},
      {32'000, 32'000, 32'000}, {50'000, 32'000, 32'000}, {std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Limit& limit : limits) {
    EXPECT_EQ(qv::ai::effective_max_tokens(limit.asked, false), limit.without_tools)
        << limit.asked.value_or(0);
    EXPECT_EQ(qv::ai::effective_max_tokens(limit.asked, true), limit.with_tools)
        << limit.asked.value_or(0);
  }

  // A jobs scope is taken as given, and wins over the scenario.
  ScriptedRelay relay(RelayScript{.chunks = {sse(R"({"delta":"x","done":true,"finishReason":"stop"})")}});
  EngineRun engine;
  AiStreamParams params = prompt("p");
  params.scenario = "translate";
  params.jobs_scope = "jobs.";
  params.max_tokens = 100;
  ASSERT_TRUE(engine.run(relay, params));
  EXPECT_EQ(relay.requests()[0].scope, "jobs.");
  // Shows that the run itself applies the lower bound: the 100 asked for above goes out as 256.
  EXPECT_EQ(relay.requests()[0].max_tokens, 256u);
}

// One way for a stream to fail. The two optional members are copied into the params, and message
// is the whole expected error, compared exactly, label included.
struct FailureCase {
  const char* name;
  RelayScript script;
  std::optional<std::string> jobs_scope;
  std::optional<std::string> document_id;
  std::string message;
};

TEST(RelayChatStream, EndsWithTheMessageOfWhatWentWrong) {
  using qv::entitlement::PlatformError;
  const std::vector<qv::http::Header> id = {{"x-request-id", kRequestId}};
  // A normal end that carries no text, so a case can finish properly without adding to the answer.
  const std::string done = sse(R"({"done":true,"finishReason":"stop"})");
  // Neighbouring cases differ in one respect. "No final event" and "broken transfer" send the same
  // half answer and differ only in how the body ends, which selects the message. The refusal has
  // the id header yet expects no label. The last case lacks both a function name and a document,
  // and expects the complaint about the name, so the name is checked first.
  FailureCase cases[] = {
      {"relay refusal passes through unlabelled",
       {.refusal = PlatformError{402, "quota_exceeded", "积分不足"}, .headers = id},
       std::nullopt, std::nullopt, "积分不足"},
      {"error event with a string", {.headers = id, .chunks = {sse(R"({"error":"boom"})")}},
       std::nullopt, std::nullopt, "模型服务暂时不可用" + kLabel},
      {"error false still fails", {.headers = id, .chunks = {sse(R"({"error":false})")}},
       std::nullopt, std::nullopt, "模型服务暂时不可用" + kLabel},
      {"payload not JSON", {.headers = id, .chunks = {sse("{not json")}}, std::nullopt,
       std::nullopt, "模型未正常结束响应，请重试或切换模型。" + kLabel},
      {"no final event", {.headers = id, .chunks = {sse(R"({"delta":"half"})")}}, std::nullopt,
       std::nullopt, "模型未正常结束响应，请重试或切换模型。" + kLabel},
      {"broken transfer",
       {.headers = id, .chunks = {sse(R"({"delta":"half"})")}, .end = RelayBodyEnd::broken},
       std::nullopt, std::nullopt, "模型网络连接中断，请检查网络后重试。" + kLabel},
      {"silence or round limit of the transfer",
       {.chunks = {sse(R"({"delta":"half"})")}, .end = RelayBodyEnd::broken, .timed_out = true},
       std::nullopt, std::nullopt, "模型网络连接中断，请检查网络后重试。"},
      {"length limit",
       {.headers = id, .chunks = {sse(R"({"delta":"x","done":true,"finishReason":"length"})")}},
       std::nullopt, std::nullopt, "模型输出达到长度上限，请缩短输入或切换模型。" + kLabel},
      {"normal end without text", {.headers = id, .chunks = {sse(R"({"delta":"  "})"), done}},
       std::nullopt, std::nullopt, "模型未返回正文，请重试或切换模型。" + kLabel},
      {"jobs scope without an object", {.headers = id, .chunks = {sse(R"({"delta":"no"})"), done}},
       "jobs.match", std::nullopt, "response did not contain a JSON object" + kLabel},
      {"tool calls without a normal tool end",
       {.headers = id,
        .chunks = {sse(R"({"toolCall":{"index":0,"name":"replaceResumeText"}})"), done}},
       std::nullopt, "doc-1", "模型工具调用未正常结束，请重试或切换模型。" + kLabel},
      {"tool calls without a document",
       {.chunks = {sse(R"({"toolCall":{"index":0,"id":"c1","name":"replaceResumeText","arguments":"{}"}})"),
                   sse(R"({"done":true,"finishReason":"tool_calls"})")}},
       std::nullopt, std::nullopt,
       "resume-editing tools require a documentId in the desktop runtime"},
      {"tool call without a name",
       {.chunks = {sse(R"({"toolCall":{"index":0,"arguments":"{}"}})"),
                   sse(R"({"done":true,"finishReason":"tool_calls"})")}},
       std::nullopt, std::nullopt, "tool call was missing a function name"},
  };
  for (FailureCase& c : cases) {
    ScriptedRelay relay(c.script);
    EngineRun engine;
    AiStreamParams params = prompt("p");
    params.jobs_scope = c.jobs_scope;
    params.document_id = c.document_id;
    const qv::Status outcome = engine.run(relay, params);
    ASSERT_FALSE(outcome) << c.name;
    EXPECT_EQ(outcome.error(), c.message) << c.name;
    // The engine emits no "completed" after a failure; the task emits the error.
    for (const JsonValue& event : engine.events()) EXPECT_NE(event["kind"], "completed") << c.name;
  }
}

TEST(RelayChatStream, JobsParseReportsABrokenAnswerWithItsDiagnosticLine) {
  // Both rounds deliver the same complete JSON object but no final event. An object that parses is
  // therefore not enough for success; the kind of ending only changes the result named in the log
  // line.
  for (const auto& [end, result] : {std::pair{RelayBodyEnd::broken, "transport_error"},
                                    std::pair{RelayBodyEnd::complete, "early_eof"}}) {
    ScriptedRelay relay(RelayScript{.chunks = {sse(R"({"delta":"{\"a\":1}"})")}, .end = end});
    EngineRun engine;
    AiStreamParams params = prompt("p");
    params.jobs_scope = "jobs.parse";
    // Capturing starts just before the run and is collected before the first ASSERT, so a failing
    // check cannot return with stderr still redirected.
    testing::internal::CaptureStderr();
    const qv::Status outcome = engine.run(relay, params);
    const std::string line = testing::internal::GetCapturedStderr();
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error(),
              "AI 服务的响应中断，本次公告解析未完成。请先查看积分明细，再决定是否重试。");
    EXPECT_TRUE(line.starts_with(std::string("[platform-ai] stage=stream result=") + result))
        << line;
    // The script sends no headers, so the line says "unavailable" and the message above has no
    // label. The elapsed time in the middle varies, which is why only both ends of the line are
    // compared.
    EXPECT_TRUE(line.ends_with(" request_id=unavailable\n")) << line;
  }
}

TEST(RelayChatStream, AFinalEventWithoutItsBlankLineIsReadAtACleanEnd) {
  ScriptedRelay relay(RelayScript{
      .chunks = {sse(R"({"delta":"{\"a\":1}"})"), "data: {\"done\":true,\"finishReason\":\"stop\"}"}});
  EngineRun engine;
  AiStreamParams params = prompt("p");
  params.jobs_scope = "jobs.parse";
  // The second chunk stops right after its JSON, with no newline. If the leftover block were
  // discarded at the end of the body, this would fail as an answer without a final event.
  ASSERT_TRUE(engine.run(relay, params));
  EXPECT_EQ(engine.events().back()["kind"], "completed");
  EXPECT_EQ(engine.events().back()["accumulatedText"], "{\"a\":1}");
}

TEST(RelayChatStream, ABlockOrAnAnswerPastItsBoundEndsTheStreamAsBroken) {
  // Small enough for a few short chunks to cross. The answer bound counts more than the delta
  // text: eight pieces hold only 80 characters of it, but at 28 bytes each they come to 224, over
  // 200.
  const qv::entitlement::RelayStreamLimits small{.max_block_bytes = 64, .max_answer_bytes = 200};
  const std::string piece = sse(R"({"delta":"0123456789"})");  // 28 bytes
  // In "block still arriving" the chunks are 46 and 40 bytes, each under 64, and no blank line
  // ever comes. The bound must therefore be applied to the unfinished block as it grows to 86.
  const std::pair<const char*, RelayScript> cases[] = {
      {"block", {.chunks = {sse(R"({"delta":")" + std::string(80, 'x') + "\"}")}}},
      {"block still arriving", {.chunks = {"data: " + std::string(40, 'x'), std::string(40, 'x')}}},
      {"answer", {.chunks = std::vector<std::string>(8, piece)}},
  };
  for (const auto& [name, script] : cases) {
    ScriptedRelay relay(script);
    EngineRun engine;
    const qv::Status outcome = engine.run(relay, prompt("p"), small);
    ASSERT_FALSE(outcome) << name;
    // None of these scripts has a final event, so reading them to the end would give the early-end
    // message. The network message shows that the bound stopped the read.
    EXPECT_EQ(outcome.error(), "模型网络连接中断，请检查网络后重试。") << name;
  }
  // Within the bounds the same pieces are read.
  std::vector<std::string> chunks(7, piece);
  chunks.push_back(sse(R"({"done":true,"finishReason":"stop"})"));
  ScriptedRelay within(RelayScript{.chunks = chunks});
  EngineRun engine;
  // The block bound stays at 64, but the answer bound is raised: seven pieces of 28 bytes and a
  // final event of 41 make 237, which would already exceed 200.
  EXPECT_TRUE(engine.run(within, prompt("p"), {.max_block_bytes = 64, .max_answer_bytes = 1000}));
}

TEST(RelayChatStream, ACancelEndsTheStreamAtItsNextCancellationPoint) {
  // Marked before the request: nothing is sent.
  {
    ScriptedRelay relay(RelayScript{.chunks = {sse(R"({"delta":"x"})")}});
    EngineRun engine;
    // The mark is set before the stream exists, so the run has to look in the registry before it
    // sends its request.
    qv::ai::mark_ai_stream_cancelled(engine.registry, "req-1");
    const qv::Status outcome = engine.run(relay, prompt("p"));
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error(), "cancelled-by-user");
    EXPECT_TRUE(relay.requests().empty());
  }
  // Marked while the relay is silent: the transfer is stopped.
  {
    ScriptedRelay relay(RelayScript{.chunks = {sse(R"({"delta":"x"})")}, .silent_after_chunks = true});
    EngineRun engine;
    // Waits until the relay has delivered its chunk and gone silent. Marking earlier could end the
    // run before the delta, and the event count below would no longer be certain.
    std::thread cancel([&] {
      relay.wait_until_silent();
      qv::ai::mark_ai_stream_cancelled(engine.registry, "req-1");
    });
    const qv::Status outcome = engine.run(relay, prompt("p"));
    // Joined before any ASSERT, because returning from the test with a joinable thread would
    // terminate the program.
    cancel.join();
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error(), "cancelled-by-user");
    const auto events = engine.events();
    // Only started and the one delta; a cancelled stream emits no completed event.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1]["kind"], "delta");
  }
}

}  // namespace
