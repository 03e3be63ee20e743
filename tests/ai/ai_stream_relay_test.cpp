// The stream commands through the dispatcher and the real relay submission, against the
// platform double.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "ai/stream_cancel_registry.h"
#include "app/shared_state_setup.h"
#include "commands/dispatcher.h"
#include "entitlement/platform_fixture.h"
#include "entitlement/relay_submission.h"
#include "support/json_reader.h"
#include "support/json_writer.h"

namespace qv::test {
namespace {

using namespace std::chrono_literals;

// Set as the request id of the scripted replies, then looked for in the error messages and the log
// line, which shows that the relay's id is reported and not the stream's own.
const std::string kRelayId = "01HZX3K6Q8R2T4V6W8Y0A2C4E6";

// Runs commands on the app of the base fixture, with the platform double as the relay. The helpers
// differ in timing: stream_events waits for the runtime to go idle, while delta_seen looks at once
// and so can be used while a stream is still open.
struct StreamRelay : PlatformWorkspace {
  void SetUp() override {
    PlatformWorkspace::SetUp();
    // Comes after the base SetUp, and puts into the app the shared state in which the cancel test
    // later finds the stream registry.
    app::install_shared_state(app);
  }

  // Waiting first makes the list complete, but it also means that a stream has to be able to end
  // by itself or be cancelled before this is called. Events gather until clear_events, so two
  // streams in one test share the list.
  std::vector<JsonValue> stream_events() {
    runtime.wait_until_idle();
    std::vector<JsonValue> payloads;
    for (const auto& [name, payload] : shell.events()) {
      EXPECT_EQ(name, "desktop://ai-stream");
      payloads.push_back(parse_json_text(payload).value());
    }
    return payloads;
  }

  // Returns the first chat request in the log. Without one it records a failure and hands back a
  // null value, so the caller's own comparison still runs.
  JsonValue chat_body() {
    for (const auto& request : platform.requests()) {
      if (request.path == "/v1/ai/chat") return parse_json_text(request.body).value();
    }
    ADD_FAILURE() << "no chat request";
    return JsonValue();
  }

  // Searches the raw payload text, so it depends on the events being written as compact JSON with
  // no space after the colon.
  bool delta_seen() {
    for (const auto& [name, payload] : shell.events()) {
      if (payload.find(R"("kind":"delta")") != std::string::npos) return true;
    }
    return false;
  }
};

TEST_F(StreamRelay, APromptStreamReachesTheInterfaceAsEvents) {
  call_ok("platform_settings_update", {{"input", {{"model", " m-1 "}}}});
  auto reply = PlatformDouble::chat_answer({R"({"delta":"Hel"})", R"({"delta":"lo"})"});
  reply.request_id = kRelayId;
  platform.set_chat_reply(reply);

  // The values are padded, blank or out of range on purpose; the request body checked at the end
  // shows what became of each.
  const JsonValue start = call_ok(
      "start_ai_prompt_stream",
      {{"input",
        {{"provider", "any"}, {"prompt", "  hi there \n"}, {"scenario", " translate "},
         {"systemPrompt", " sys "}, {"maxTokens", 100}, {"model", "ignored"},
         {"conversation", JsonValue::array({{{"role", "user"}, {"content", "  "}}})}}}});
  EXPECT_EQ(start["provider"], "vendrasi");
  // The reply names the model from the settings, trimmed, and not the "ignored" one in the input.
  // The events below name "vendrasi" instead.
  EXPECT_EQ(start["model"], "m-1");
  EXPECT_EQ(start["eventName"], "desktop://ai-stream");

  const auto events = stream_events();
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0]["kind"], "started");
  EXPECT_EQ(events[1]["chunkIndex"], 1);
  EXPECT_EQ(events[2]["chunkIndex"], 2);
  EXPECT_EQ(events[3]["kind"], "completed");
  // The closing event adds no chunk of its own: it repeats the index of the last delta, 2.
  EXPECT_EQ(events[3]["chunkIndex"], 2);
  EXPECT_EQ(events[3]["accumulatedText"], "Hello");
  EXPECT_EQ(events[3]["accumulatedThinking"], "");
  for (const JsonValue& event : events) {
    EXPECT_EQ(event.size(), 13u);
    EXPECT_EQ(event["requestId"], start["requestId"]);
    EXPECT_EQ(event["model"], "vendrasi");
  }
  // The whole body is compared as text. The limit of 100 is raised to 256, the blank conversation
  // message is gone, the system prompt and the prompt are trimmed, and " translate " becomes the
  // scope "ai.translate".
  EXPECT_EQ(chat_body().dump(),
            R"({"maxTokens":256,"messages":[{"content":"sys","role":"system"},)"
            R"({"content":"hi there","role":"user"}],"model":"m-1","scope":"ai.translate"})");
}

TEST_F(StreamRelay, ABrokenJobsParseStreamReportsItsLabelledMessage) {
  auto reply = PlatformDouble::ChatReply{};
  reply.request_id = kRelayId;
  reply.write(PlatformDouble::sse_event(R"({"delta":"{"})"));
  // The connection is dropped after one delta with no done event, so the stream cannot count as
  // completed.
  reply.end = PlatformDouble::BodyEnd::drop;
  platform.set_chat_reply(reply);
  // Capture has to start before the command and end after stream_events, because the log line is
  // written while the stream runs.
  testing::internal::CaptureStderr();
  call_ok("jobs_run_json_stream", {{"input", {{"system", "s"}, {"prompt", "p"}}}});
  const auto events = stream_events();
  const std::string err = testing::internal::GetCapturedStderr();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back()["kind"], "error");
  EXPECT_EQ(events.back()["errorMessage"],
            "AI 服务的响应中断，本次公告解析未完成。请先查看积分明细，再决定是否重试。（请求编号：" +
                kRelayId + "）");
  EXPECT_NE(err.find("[platform-ai] stage=stream result="), std::string::npos) << err;
  EXPECT_NE(err.find(" request_id=" + kRelayId + "\n"), std::string::npos) << err;
}

TEST_F(StreamRelay, ASilentRelayEndsAsABrokenStreamAtTheSilenceLimit) {
  // The limit leaves a loaded machine time for the first event, and the relay stays silent
  // for far longer than the limit.
  entitlement::set_relay_stream_limits_for_testing({.silence = 1s, .round = 10s});
  auto reply = PlatformDouble::ChatReply{};
  reply.request_id = kRelayId;
  reply.write(PlatformDouble::sse_event(R"({"delta":"{"})"));
  reply.end = PlatformDouble::BodyEnd::silence;
  // Six seconds of silence against a limit of one: the silence limit ends the stream long before
  // the double would.
  reply.silence = 6s;
  platform.set_chat_reply(reply);
  testing::internal::CaptureStderr();
  call_ok("jobs_run_json_stream", {{"input", {{"system", "s"}, {"prompt", "p"}}}});
  call_ok("start_ai_prompt_stream", {{"input", {{"provider", "p"}, {"prompt", "go"}}}});
  const auto events = stream_events();
  const std::string err = testing::internal::GetCapturedStderr();
  // Puts the default limits back before the first ASSERT, which would leave the test early and let
  // the short limits leak into later tests.
  entitlement::set_relay_stream_limits_for_testing({});
  std::vector<std::string> errors;
  for (const JsonValue& event : events) {
    if (event["kind"] == "error") errors.push_back(event["errorMessage"]);
  }
  ASSERT_EQ(errors.size(), 2u);
  // The jobs stream was started first, so its error is expected first. It has its own wording
  // about the unfinished parse, while the prompt stream reports a general network message; both
  // end with the relay's request id.
  EXPECT_EQ(errors[0],
            "AI 服务的响应中断，本次公告解析未完成。请先查看积分明细，再决定是否重试。（请求编号：" +
                kRelayId + "）");
  EXPECT_EQ(errors[1], "模型网络连接中断，请检查网络后重试。（请求编号：" + kRelayId + "）");
  EXPECT_NE(err.find("[platform-ai] stage=stream result=transport_error"), std::string::npos)
      << err;
}

// A cancel sent while the relay is silent ends each kind of stream with one error event, also
// when the interface pads the id, and leaves no mark behind.
TEST_F(StreamRelay, ACancelMidStreamGivesExactlyOneCancelledError) {
  auto reply = PlatformDouble::ChatReply{};
  reply.write(PlatformDouble::sse_event(R"({"delta":"{"})"));
  reply.end = PlatformDouble::BodyEnd::silence;
  reply.silence = 3s;
  platform.set_chat_reply(reply);
  const std::string resume(60, 'r');
  const std::pair<std::string, JsonValue> cases[] = {
      {"start_ai_prompt_stream",
       {{"input", {{"provider", "p"}, {"prompt", "go"}, {"requestId", " s-1 "}}}}},
      {"jobs_run_json_stream",
       {{"input", {{"system", "s"}, {"prompt", "go"}, {"requestId", " j-1 "}}}}},
      {"parse_markdown_resume_stream", {{"input", {{"content", resume}, {"requestId", " m-1 "}}}}},
  };
  for (const auto& [command, arguments] : cases) {
    // Without this, a delta from the previous case would satisfy delta_seen before the new stream
    // had sent anything.
    shell.clear_events();
    std::optional<Result<std::string>> started;
    commands::invoke_handler(app, command, write_compact_json(arguments),
                             [&](Result<std::string> answer) { started = answer; });
    // The answer must already be there when invoke_handler returns, although the stream behind it
    // is still open.
    ASSERT_TRUE(started && started->has_value()) << command;
    const std::string id = arguments["input"]["requestId"];
    // The prompt streams show their first piece; the Markdown stream shows nothing, so wait
    // for its chat request to be answered.
    for (int waited = 0; waited < 5000; ++waited) {
      // Polls for up to 5000 rounds of at least 1 ms. Running out of rounds is not a failure here;
      // the cancel is then sent anyway and the checks below decide.
      if (command == "parse_markdown_resume_stream" ? platform.count("/v1/ai/chat") > 0
                                                     : delta_seen()) {
        break;
      }
      std::this_thread::sleep_for(1ms);
    }
    const auto cancelled = call("cancel_ai_stream", {{"requestId", id}});
    ASSERT_TRUE(cancelled);
    std::size_t errors = 0;
    for (const JsonValue& event : stream_events()) {
      EXPECT_EQ(event["requestId"], id);
      EXPECT_NE(event["kind"], "completed");
      if (event["kind"] != "error") continue;
      ++errors;
      EXPECT_EQ(event["errorMessage"], "cancelled-by-user") << command;
    }
    EXPECT_EQ(errors, 1u) << command;
    // The registry is shared with the running streams, so its sets are read under its mutex. Both
    // must be empty: a leftover cancel mark could stop a later stream with the same id.
    auto& registry = *platform::find_shared<ai::AiStreamCancelRegistry>(app.state);
    std::lock_guard lock(registry.mutex);
    EXPECT_TRUE(registry.cancelled_request_ids.empty()) << command;
    EXPECT_TRUE(registry.running_request_ids.empty()) << command;
    // The Markdown case waits for a chat request count above zero, so requests from earlier cases
    // must not remain in the log.
    platform.clear_log();
  }
}

}  // namespace
}  // namespace qv::test
