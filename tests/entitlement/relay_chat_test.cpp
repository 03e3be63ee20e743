// The relay submission and the jobs feature's JSON runs against the platform double, through
// the dispatcher: what the relay receives, the one resend, and every way a run fails.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "ai/relay_stream.h"
#include "entitlement/platform_fixture.h"
#include "entitlement/relay_submission.h"
#include "support/json_reader.h"

namespace qv::entitlement {
namespace {

using namespace std::chrono_literals;
using test::PlatformDouble;
using Separator = PlatformDouble::Separator;

// Drives whole JSON runs through the dispatcher's "jobs_run_json" call and checks both ends: the
// answer or error with the stderr lines on one side, the requests the platform double logged on
// the other. A run passes through session, ticket, submit and stream stages, and the tests break
// each in turn by scripting faults, refused connects or chat replies. The fixture registers the
// device first, so a run normally begins with its ticket request. Faults, replies and stream
// limits stay set until replaced, which is why the order of steps inside a test matters.
constexpr const char* kRequestId = "01HZX3K6Q8R2T4V6W8Y0A2C4E6";
constexpr std::string_view kConnectMessage = "无法连接 AI 服务，请检查网络和系统时间后再试。";

std::string done_event(std::string_view reason = "stop") {
  return PlatformDouble::sse_event(R"({"done":true,"finishReason":")" + std::string(reason) +
                                   "\"}");
}

// The "answered " prefix keeps an unexpected success from passing for an expected error text, and
// shows the answer when the comparison fails.
std::string failure_of(const Result<std::string>& answer) {
  return answer ? "answered " + *answer : answer.error();
}

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t found = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
  return found;
}

struct RelayRun : test::PlatformWorkspace {
  struct Run {
    Result<std::string> answer;
    std::string err;
  };

  // The log is cleared after registration, so the tests can count requests from zero. The default
  // reply streams {"ok":true} for tests that don't care about the answer.
  void SetUp() override {
    PlatformWorkspace::SetUp();
    call_ok("platform_register", JsonValue::object());
    platform.clear_log();
    platform.set_chat_reply(PlatformDouble::chat_answer({R"({"delta":"{\"ok\":true}"})"}));
  }
  // Puts the stream bounds back to their defaults, so limits lowered by one test don't carry over
  // into the next.
  void TearDown() override {
    set_relay_stream_limits_for_testing({});
    PlatformWorkspace::TearDown();
  }

  // The call finishes in its own statement before the capture is closed, so err holds what was
  // printed during this run.
  Run run(const JsonValue& input) {
    testing::internal::CaptureStderr();
    auto answer = call("jobs_run_json", {{"input", input}});
    return {std::move(answer), testing::internal::GetCapturedStderr()};
  }
  Run run_scope(const std::string& scope) {
    return run({{"system", "s"}, {"prompt", "p"}, {"scope", scope}});
  }
  // Copies the matching requests in log order, so back() is the latest one.
  std::vector<PlatformDouble::LoggedRequest> logged(const std::string& path) const {
    std::vector<PlatformDouble::LoggedRequest> found;
    for (auto& request : platform.requests()) {
      if (request.path == path) found.push_back(request);
    }
    return found;
  }
  // Gives a null value when no chat arrived, since back() on an empty vector is undefined.
  JsonValue last_chat_body() const {
    const auto chats = logged("/v1/ai/chat");
    return chats.empty() ? JsonValue() : parse_json_text(chats.back().body).value();
  }
};

TEST_F(RelayRun, AScriptedReplyGivesTheObjectAndTheRelayGetsExactlyWhatItShould) {
  // The blanks around the model name must be gone by the time it is sent: the body below carries
  // "vendrasi-large".
  call_ok("platform_settings_update", {{"input", {{"model", "  vendrasi-large "}}}});
  PlatformDouble::ChatReply reply;
  reply.request_id = kRequestId;
  // A comment block, which must add nothing, comes first. The next event spreads its JSON over two
  // data lines ending in CRLF; SSE joins them with a newline, which falls between the colon and
  // the string and so leaves the JSON valid. The deltas {"title": and "编辑"} then make up the
  // answer.
  reply.write(PlatformDouble::sse_block({": warming up"}))
      .write(PlatformDouble::sse_block({R"(data: {"delta":)", R"(data: "{\"title\":"})"},
                                       Separator::crlf))
      .write_cut(PlatformDouble::sse_event(R"({"delta":"\"编辑\"}"})"), 3)
      .write(done_event());
  platform.set_chat_reply(reply);

  const Run result = run({{"system", "你是助手"}, {"prompt", "解析这则公告"}});
  ASSERT_TRUE(result.answer.has_value()) << result.answer.error();
  EXPECT_EQ(*result.answer, R"({"title":"编辑"})");

  const auto tickets = logged("/v1/ticket");
  ASSERT_EQ(tickets.size(), 1u);
  EXPECT_EQ(tickets[0].method, "POST");
  EXPECT_EQ(tickets[0].body, "");
  EXPECT_FALSE(tickets[0].has("content-type"));
  const auto chats = logged("/v1/ai/chat");
  ASSERT_EQ(chats.size(), 1u);
  // Compared as text, so key order and spacing count too. With no maxTokens or scope in the input,
  // the body carries 4096 and "jobs.parse".
  EXPECT_EQ(
      chats[0].body,
      R"({"maxTokens":4096,"messages":[{"content":"你是助手","role":"system"},)"
      R"({"content":"解析这则公告","role":"user"}],"model":"vendrasi-large","scope":"jobs.parse"})");
  EXPECT_EQ(chats[0].header("x-ticket"), "tkt-1");

  // The signed headers, then the ticket, then Accept, then the body's type, as written.
  std::string chat_head;
  // Order and spelling can only be checked on the raw request heads.
  for (const std::string& head : platform.front_door().request_heads()) {
    if (head.starts_with("POST /v1/ai/chat ")) chat_head = head;
    if (head.starts_with("POST /v1/ticket ")) {
      EXPECT_EQ(head.find("Content-Type"), std::string::npos) << head;
    }
  }
  std::vector<std::size_t> order;
  for (const char* name : {"X-Device-Id:", "X-Nonce:", "X-Timestamp:", "X-Signature:", "X-Ticket:",
                           "Accept: text/event-stream", "Content-Type: application/json"}) {
    // The leading line break ties the match to the start of a header line, so a name inside
    // another header's value doesn't count.
    order.push_back(chat_head.find(std::string("\r\n") + name));
    EXPECT_NE(order.back(), std::string::npos) << name << " in " << chat_head;
  }
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << chat_head;
}

TEST_F(RelayRun, TheTokenLimitAndScopeFollowTheJobsRules) {
  struct Case {
    JsonValue max_tokens;
    JsonValue scope;
    std::uint32_t sent_tokens;
    std::string sent_scope;
  };
  // Token limits are held between 512 and 16000, so 0 and 100 become 512 and 100000 becomes 16000.
  // A scope is trimmed, including the wide space U+3000, and kept only if it starts with lowercase
  // "jobs."; otherwise it becomes "jobs.parse". The bare prefix "jobs." is kept as it is.
  const std::vector<Case> cases = {
      {nullptr, nullptr, 4096, "jobs.parse"},
      {0, "", 512, "jobs.parse"},
      {100, "JOBS.match", 512, "jobs.parse"},
      {100000, "job.parse", 16000, "jobs.parse"},
      {16000, " jobs.match ", 16000, "jobs.match"},
      {512, "jobs.", 512, "jobs."},
      {4000, "\u3000jobs.tailor\n", 4000, "jobs.tailor"},
  };
  for (const Case& c : cases) {
    JsonValue input = {{"system", ""}, {"prompt", "p"}};
    // A null leaves the key out of the input, so the first case tests the defaults for absent
    // keys.
    if (!c.max_tokens.is_null()) input["maxTokens"] = c.max_tokens;
    if (!c.scope.is_null()) input["scope"] = c.scope;
    const Run result = run(input);
    ASSERT_TRUE(result.answer.has_value()) << input.dump() << ": " << result.answer.error();
    const JsonValue body = last_chat_body();
    EXPECT_EQ(body["maxTokens"], c.sent_tokens) << input.dump();
    EXPECT_EQ(body["scope"], c.sent_scope) << input.dump();
    // An empty system prompt still goes out as a message of its own.
    EXPECT_EQ(body["messages"][0], JsonValue::parse(R"({"content":"","role":"system"})"));
    EXPECT_FALSE(body.contains("model")) << "no model setting, no model";
  }
}

TEST_F(RelayRun, ABlankPromptIsRefusedBeforeAnythingIsSent) {
  for (const char* prompt : {"", " \n\t\u3000"}) {
    const Run result = run({{"system", "s"}, {"prompt", prompt}});
    EXPECT_EQ(failure_of(result.answer), "prompt is required for native streaming");
  }
  // Not even a ticket was asked for.
  EXPECT_TRUE(platform.requests().empty());
}

TEST_F(RelayRun, TheAnswerIsReadAsJsonTheLenientWay) {
  struct Case {
    std::string scope;
    std::string answer;
    std::string expected;
  };
  // A code fence or surrounding prose is stripped, and an array is accepted whole. In "} then {"
  // the only closing brace stands before the opening one, so it cannot close the object. The
  // missing-object error carries the request id label; the missing-brace error comes without it,
  // although every reply here has an id.
  const std::vector<Case> cases = {
      {"jobs.parse", "```json\n{\"a\":1}\n```", R"({"a":1})"},
      {"jobs.match", "结果如下 {\"score\":7} 以上", R"({"score":7})"},
      {"jobs.parse", "[1,2]", "[1,2]"},
      {"jobs.tailor", "没有对象",
       std::string("response did not contain a JSON object（请求编号：") + kRequestId + "）"},
      {"jobs.other", "} then {", "response did not contain a closing JSON object"},
  };
  for (const Case& c : cases) {
    PlatformDouble::ChatReply reply =
        PlatformDouble::chat_answer({JsonValue{{"delta", c.answer}}.dump()});
    reply.request_id = kRequestId;
    platform.set_chat_reply(reply);
    const Run result = run_scope(c.scope);
    EXPECT_EQ(result.answer ? *result.answer : result.answer.error(), c.expected) << c.answer;
  }
}

// A relay may cut a character between two events, in its bytes or in its escaped halves.
TEST_F(RelayRun, AnAnswerCutInsideACharacterIsJoinedWhole) {
  // 华 is the bytes E5 8D 8E: the first event ends with E5 and the second begins with 8D 8E, so
  // neither is valid UTF-8 alone. The escapes d83d and de80 are the two halves of U+1F680.
  // Converting each event separately would damage both characters.
  platform.set_chat_reply(PlatformDouble::chat_answer({
      "{\"delta\":\"{\\\"school\\\":\\\"清\xE5\"}",
      "{\"delta\":\"\x8D\x8E \\ud83d\"}",
      "{\"delta\":\"\\ude80\\\"}\"}",
  }));
  const Run result = run_scope("jobs.parse");
  EXPECT_EQ(failure_of(result.answer), "answered {\"school\":\"清华 \U0001F680\"}");
}

TEST_F(RelayRun, AJobsParseWhoseConnectIsRefusedIsResentOnceByteForByte) {
  // The refusal lasts 120 ms, while the check below asks for at least 250 ms between signing and
  // arrival, so the resend finds the door open again.
  platform.refuse_connects_after_next_ticket(120ms);
  const Run result = run_scope("jobs.parse");
  ASSERT_TRUE(result.answer.has_value()) << result.answer.error() << result.err;
  EXPECT_EQ(count_of(result.err, "[platform-ai] stage=connect result=retry elapsed_ms="), 1u)
      << result.err;
  // The refused attempt never reached the double, so the single logged chat is the resend.
  const auto chats = logged("/v1/ai/chat");
  ASSERT_EQ(chats.size(), 1u);
  // Signed before the pause: the copy of the first attempt, not a request signed anew. The
  // double accepted its signature and has not seen its nonce before.
  const std::int64_t signed_at = std::stoll(chats[0].header("x-timestamp"));
  EXPECT_GE(chats[0].received_at_epoch_ms - signed_at, 250) << "X-Timestamp " << signed_at;
  EXPECT_FALSE(chats[0].header("x-nonce").empty());
  EXPECT_FALSE(chats[0].header("x-signature").empty());
}

TEST_F(RelayRun, NoResendWithoutAJobsParseTicketThatOutlivesTheRetry) {
  struct Case {
    std::string scope;
    std::optional<std::int64_t> expires_in;
  };
  // Each case lacks one condition for the resend: the scope, a ticket that lives long enough, or a
  // stated lifetime. Connects stay refused for 60 s, so a resend would fail as well; the missing
  // stage=connect line is what shows that none was tried.
  for (const Case& c : {Case{"jobs.match", 60}, Case{"jobs.parse", 15}, Case{"jobs.parse", {}}}) {
    platform.set_ticket_reply({.expires_in = c.expires_in});
    platform.refuse_connects_after_next_ticket(60s);
    const Run result = run_scope(c.scope);
    EXPECT_EQ(failure_of(result.answer), kConnectMessage) << c.scope;
    EXPECT_EQ(result.err.find("stage=connect"), std::string::npos) << result.err;
    EXPECT_EQ(count_of(result.err, "[platform-ai] stage=submit result=connect_error elapsed_ms="),
              1u)
        << result.err;
    // Without this the next case would already be refused at its ticket request.
    platform.front_door().accept_again();
  }
  EXPECT_TRUE(logged("/v1/ai/chat").empty());
}

TEST_F(RelayRun, AChatLostBeforeItsAnswerIsUnconfirmedAndNeverResent) {
  // The connection is cut once the chat has been received and logged, so the client cannot tell
  // whether it was processed. A resend could submit the same work twice.
  platform.set_on_arrival([this](const PlatformDouble::LoggedRequest& request) {
    if (request.path == "/v1/ai/chat") platform.front_door().cut_open_connections();
  });
  const Run result = run_scope("jobs.parse");
  EXPECT_EQ(failure_of(result.answer),
            "未收到 AI 服务的响应，本次提交状态未确认。请先查看积分明细，再决定是否重试。");
  EXPECT_EQ(count_of(result.err, "[platform-ai] stage=submit result=response_missing elapsed_ms="),
            1u)
      << result.err;
  EXPECT_EQ(result.err.find("stage=connect"), std::string::npos) << result.err;
  EXPECT_EQ(logged("/v1/ai/chat").size(), 1u);
}

TEST_F(RelayRun, RefusalsOfTheChatGiveThePlatformsMessage) {
  // For nonce_reused the platform's own "dup" is replaced by a fixed text; the quota refusal's
  // message is passed on unchanged.
  platform.set_fault(
      "/v1/ai/chat",
      {.status = 409, .body = R"({"detail":{"code":"nonce_reused","message":"dup"}})"});
  EXPECT_EQ(failure_of(run_scope("jobs.parse").answer),
            "AI 服务已接收过这次提交。请先查看积分明细，再决定是否重试。");
  platform.set_fault(
      "/v1/ai/chat",
      {.status = 402, .body = R"({"detail":{"code":"quota_exceeded","message":"积分不足"}})"});
  EXPECT_EQ(failure_of(run_scope("jobs.parse").answer), "积分不足");
}

TEST_F(RelayRun, BrokenStreamsGiveTheirMessagesWithTheRequestIdLabel) {
  using End = PlatformDouble::BodyEnd;
  const std::string label = std::string("（请求编号：") + kRequestId + "）";
  struct Case {
    std::string scope;
    End end;
    PlatformDouble::BodyFraming framing;
    std::string message;
    std::string line;  // the stage=stream line's result, for jobs.parse
  };
  const auto chunked = PlatformDouble::BodyFraming::chunked;
  const auto close_delimited = PlatformDouble::BodyFraming::close_delimited;
  // A chunked body has an explicit end mark, so dropping the connection before it is a transport
  // error, while a clean end without a final event is an early end. A close-delimited body ends by
  // closing, so a drop there looks like a normal end and gives early_eof. Scopes other than
  // jobs.parse tell the two apart in the message and print no stage=stream line.
  const std::vector<Case> cases = {
      {"jobs.parse", End::drop, chunked, std::string(ai::kJobsParseBrokenMessage),
       "transport_error"},
      {"jobs.parse", End::clean, chunked, std::string(ai::kJobsParseBrokenMessage), "early_eof"},
      {"jobs.parse", End::drop, close_delimited, std::string(ai::kJobsParseBrokenMessage),
       "early_eof"},
      {"jobs.match", End::drop, chunked, std::string(ai::kRelayNetworkBrokenMessage), ""},
      {"jobs.match", End::clean, chunked, std::string(ai::kRelayEndedEarlyMessage), ""},
  };
  for (const Case& c : cases) {
    PlatformDouble::ChatReply reply;
    reply.request_id = kRequestId;
    reply.framing = c.framing;
    reply.end = c.end;
    reply.write(PlatformDouble::sse_event(R"({"delta":"{\"half\":"})"));
    platform.set_chat_reply(reply);
    const Run result = run_scope(c.scope);
    EXPECT_EQ(failure_of(result.answer), c.message + label) << c.scope << " " << c.line;
    const std::string line = "[platform-ai] stage=stream result=" + c.line + " elapsed_ms=";
    EXPECT_EQ(count_of(result.err, "stage=stream"), c.line.empty() ? 0u : 1u) << result.err;
    if (!c.line.empty()) {
      EXPECT_NE(result.err.find(line), std::string::npos) << result.err;
      EXPECT_NE(result.err.find(std::string(" request_id=") + kRequestId + "\n"), std::string::npos)
          << result.err;
    }
  }

  PlatformDouble::ChatReply unlabelled;
  // One character short, 25 instead of 26, the id is not accepted: the message gets no label and
  // the log line says "unavailable".
  unlabelled.request_id = std::string(kRequestId).substr(1);
  unlabelled.end = End::drop;
  platform.set_chat_reply(unlabelled);
  EXPECT_EQ(failure_of(run_scope("jobs.match").answer), ai::kRelayNetworkBrokenMessage);
  const Run parse = run_scope("jobs.parse");
  EXPECT_NE(parse.err.find("request_id=unavailable\n"), std::string::npos) << parse.err;
}

TEST_F(RelayRun, EventsEndTheRunByTheirKind) {
  const std::string label = std::string("（请求编号：") + kRequestId + "）";
  struct Case {
    std::string body;
    std::string expected;  // the answer, or the failure
  };
  // An error field counts unless it is null, so even false ends the run, with a general text when
  // it holds no message. An event that isn't JSON is passed over, and the run then fails for lack
  // of a final event. A finish reason of "length" fails the run even though "{}" is complete JSON.
  const std::vector<Case> cases = {
      {PlatformDouble::sse_event(R"({"error":false})"), "模型服务暂时不可用" + label},
      {PlatformDouble::sse_event(R"({"error":{"message":"余额不足"}})"), "余额不足" + label},
      {PlatformDouble::sse_event(R"({"error":null,"delta":"{}"})") + done_event(), "{}"},
      {PlatformDouble::sse_event("not json"), std::string(ai::kRelayEndedEarlyMessage) + label},
      {PlatformDouble::sse_event(R"({"delta":"{}"})") + done_event("length"),
       std::string(ai::kRelayLengthLimitMessage) + label},
      // Nothing behind the final event is read, not even an error.
      {PlatformDouble::sse_event(R"({"delta":"{}","done":true,"finishReason":"stop"})") +
           PlatformDouble::sse_event(R"({"error":{"message":"late"}})"),
       "{}"},
      // The last block may come without its blank line when the body ends cleanly.
      {PlatformDouble::sse_event(R"({"delta":"{}"})") +
           R"(data: {"done":true,"finishReason":"stop"})",
       "{}"},
  };
  for (const Case& c : cases) {
    PlatformDouble::ChatReply reply;
    reply.request_id = kRequestId;
    reply.write(c.body);
    platform.set_chat_reply(reply);
    // Under jobs.parse an early end would give that scope's own broken-stream message.
    const Run result = run_scope("jobs.other");
    EXPECT_EQ(result.answer ? *result.answer : result.answer.error(), c.expected) << c.body;
  }
}

TEST_F(RelayRun, TheStreamBoundsEndARunAsABrokenStream) {
  // Each case lowers one bound only; the others keep their real, far larger values.
  const RelayStreamLimits lowered{
      .silence = 150ms, .round = 800ms, .max_block_bytes = 256, .max_answer_bytes = 1024};
  const std::string broken =
      std::string(ai::kJobsParseBrokenMessage) + "（请求编号：" + kRequestId + "）";
  const std::string small_delta = PlatformDouble::sse_event(R"({"delta":"{"})");
  struct Case {
    std::string what;
    PlatformDouble::ChatReply reply;
    RelayStreamLimits limits;
  };
  std::vector<Case> cases(4);
  cases[0] = {
      "silent", PlatformDouble::ChatReply{}.write(small_delta), {.silence = lowered.silence}};
  cases[0].reply.end = PlatformDouble::BodyEnd::silence;
  // The comments arrive every 50 ms, so the stream never falls silent, yet 100 of them last about
  // 5 s, well past the 800 ms allowed for the round.
  cases[1] = {"endless", PlatformDouble::ChatReply{}, {.round = lowered.round}};
  for (int beat = 0; beat < 100; ++beat) {
    cases[1].reply.write(PlatformDouble::sse_block({": beat"})).pause(50ms);
  }
  // 6 + 300 = 306 bytes without a blank line: the block passes 256 bytes before it is complete.
  cases[2] = {"block",
              PlatformDouble::ChatReply{}.write("data: " + std::string(300, 'x')),
              {.max_block_bytes = lowered.max_block_bytes}};
  cases[3] = {
      "answer", PlatformDouble::ChatReply{}, {.max_answer_bytes = lowered.max_answer_bytes}};
  // 20 pieces of 60 characters make 1200 bytes, over the 1024 allowed, though each event alone
  // stays small. The final event that follows means the stream itself is whole, so only the bound
  // can break it.
  for (int piece = 0; piece < 20; ++piece) {
    cases[3].reply.write(PlatformDouble::sse_event(R"({"delta":")" + std::string(60, 'a') + "\"}"));
  }
  cases[3].reply.write(done_event());
  for (Case& c : cases) {
    c.reply.request_id = kRequestId;
    platform.set_chat_reply(c.reply);
    set_relay_stream_limits_for_testing(c.limits);
    const Run result = run_scope("jobs.parse");
    EXPECT_EQ(failure_of(result.answer), broken) << c.what;
    EXPECT_NE(result.err.find("[platform-ai] stage=stream result=transport_error elapsed_ms="),
              std::string::npos)
        << c.what << ": " << result.err;
    // The run let go of its connection: nothing is left waiting on the relay.
    for (int waited = 0; waited < 100 && platform.front_door().open_connections() > 0; ++waited) {
      std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(platform.front_door().open_connections(), 0u) << c.what;
  }
}

TEST_F(RelayRun, SessionAndTicketFailuresGiveTheirStagesMessages) {
  struct Case {
    std::string what;
    PlatformDouble::Fault fault;
    std::string message;
  };
  // The second and third cases answer with well-formed JSON that holds no string ticket. All three
  // are failures the platform answered, not network errors, so no [platform-ai] line is printed.
  const std::vector<Case> cases = {
      {"refused",
       {.status = 402, .body = R"({"detail":{"code":"quota_exceeded","message":"积分不足"}})"},
       "积分不足"},
      {"number", {.body = R"({"ticket":7,"expiresIn":60})"}, "票据响应缺少 ticket 字段"},
      {"array", {.body = R"(["tkt"])"}, "票据响应缺少 ticket 字段"},
  };
  for (const Case& c : cases) {
    platform.set_fault("/v1/ticket", c.fault);
    const Run result = run_scope("jobs.parse");
    EXPECT_EQ(failure_of(result.answer), c.message) << c.what;
    EXPECT_EQ(result.err.find("[platform-ai]"), std::string::npos) << result.err;
  }
  platform.set_fault("/v1/ticket", {.body = "{} trailing"});
  // Only the fixed prefix is compared; the parser's detail follows it.
  EXPECT_TRUE(failure_of(run_scope("jobs.parse").answer).starts_with("响应格式不正确："));
  platform.clear_fault("/v1/ticket");

  // The device is already verified, so with connects refused the ticket request is the first to
  // fail.
  platform.front_door().refuse_for(60s);
  const Run ticket = run_scope("jobs.parse");
  EXPECT_EQ(failure_of(ticket.answer), "无法取得 AI 请求票据，请检查网络后再试。");
  EXPECT_NE(ticket.err.find("[platform-ai] stage=ticket result=network_error elapsed_ms="),
            std::string::npos)
      << ticket.err;

  // With the cached identity dropped, the same refusal now hits the session stage, before any
  // ticket is requested. This has to come after the ticket run, which needs that identity.
  reset_platform_identity_state();
  const Run session = run_scope("jobs.parse");
  EXPECT_EQ(failure_of(session.answer), "无法连接平台以验证设备，请检查网络后再试。");
  EXPECT_NE(session.err.find("[platform-ai] stage=session result=network_error elapsed_ms="),
            std::string::npos)
      << session.err;
  EXPECT_TRUE(logged("/v1/ai/chat").empty());
}

}  // namespace
}  // namespace qv::entitlement
