/*
 * Checks the small functions that interpret a relay's answer, each called directly with a table of
 * inputs and no stream running. They cover the request id in the response headers, the members of
 * one event, and the choice of error message for error events, broken transfers and finish
 * reasons. The id links several of them, as it is appended to the messages when present. An empty
 * optional from the error functions means no error, so an empty string is still a failure.
 */
#include "ai/relay_stream.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/json_reader.h"
#include "test_support/json_text.h"

namespace {

using qv::ai::finish_reason_error;
using qv::ai::kRelayNormalFinishReasons;
using qv::ai::relay_event_error;
using qv::ai::relay_request_id;
using qv::ai::relay_transport_error;

// Exactly 26 characters, so that cutting one off or adding one below gives 25 and 27, just outside
// the accepted length.
const std::string kId = "01HZX3K9Q2ABCDEFGHJKMNPQRS";

using qv::test::json;

TEST(RelayRequestId, TakesOnlyTwentySixLettersAndDigits) {
  using Headers = std::vector<qv::http::Header>;
  // The header name matches in any case, and the first header of that name decides: a good id
  // behind a bad one is not looked for. The value with a dash is still 26 long, so it is refused
  // for its character alone.
  const std::pair<Headers, std::optional<std::string>> cases[] = {
      {{{"x-request-id", kId}}, kId},
      {{{"X-Request-Id", kId}}, kId},
      {{{"x-request-id", kId}, {"x-request-id", "other"}}, kId},
      {{{"x-request-id", "other"}, {"x-request-id", kId}}, std::nullopt},
      {{{"x-request-id", kId.substr(1)}}, std::nullopt},
      {{{"x-request-id", kId + "A"}}, std::nullopt},
      {{{"x-request-id", "01HZX3K9Q2-BCDEFGHJKMNPQRS"}}, std::nullopt},
      {{{"x-request-id", ""}}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const auto& [headers, id] : cases) {
    qv::http::ResponseHead head;
    head.headers = headers;
    EXPECT_EQ(relay_request_id(head), id) << (headers.empty() ? "" : headers[0].value);
  }
  EXPECT_EQ(qv::ai::with_request_id_suffix("失败", kId), "失败（请求编号：" + kId + "）");
  EXPECT_EQ(qv::ai::with_request_id_suffix("失败", std::nullopt), "失败");
}

TEST(RelayEventError, GivesTheMessageOfErrorEventsOnly) {
  // Any error member other than null makes the event an error, even false. Its message is used
  // only if it is a string; otherwise the general text stands in. An empty message is kept as it
  // is, so callers must test whether there is a value, not whether it is empty.
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {R"({"delta":"a"})", std::nullopt},
      {R"({"error":null,"delta":"a"})", std::nullopt},
      {R"({"error":{"message":"额度不足"}})", "额度不足"},
      {R"({"error":{"message":""}})", ""},
      {R"({"error":{"message":7}})", "模型服务暂时不可用"},
      {R"({"error":{}})", "模型服务暂时不可用"},
      {R"({"error":"boom"})", "模型服务暂时不可用"},
      {R"({"error":3})", "模型服务暂时不可用"},
      {R"({"error":false})", "模型服务暂时不可用"},
  };
  for (const auto& [event, message] : cases) {
    EXPECT_EQ(relay_event_error(json(event), std::nullopt), message) << event;
  }
  // With an empty message, the label alone becomes the result.
  EXPECT_EQ(relay_event_error(json(R"({"error":{"message":""}})"), kId),
            "（请求编号：" + kId + "）");
}

TEST(RelayStreamEvent, ReadsOnlyMembersOfTheirType) {
  const auto read = qv::ai::read_relay_stream_event(
      json(R"({"delta":"片段","done":true,"finishReason":"stop","toolCall":{"index":0}})"));
  EXPECT_EQ(read.delta, "片段");
  EXPECT_TRUE(read.done);
  EXPECT_EQ(read.finish_reason, "stop");
  // Guards the dereference on the next line.
  ASSERT_TRUE(read.tool_call);
  EXPECT_EQ((*read.tool_call)["index"], 0);

  // Values of the wrong type are ignored, not converted: the string "true" does not end a stream.
  // A root that is not an object reads as an event with nothing in it.
  for (const char* event : {R"({"delta":5,"done":"true","finishReason":1,"toolCall":[]})",
                            R"({"done":false})", "[]"}) {
    const auto ignored = qv::ai::read_relay_stream_event(json(event));
    EXPECT_FALSE(ignored.delta) << event;
    EXPECT_FALSE(ignored.done) << event;
    EXPECT_FALSE(ignored.finish_reason) << event;
    EXPECT_FALSE(ignored.tool_call) << event;
  }
}

TEST(RelayTransportError, NamesTheKindAndLogsOnlyForJobsParse) {
  // early_end picks between the two kinds of failure. An empty line_start means that nothing may
  // be logged.
  struct Case {
    const char* scope;
    bool early_end;
    std::optional<std::string> id;
    std::string message;
    std::string line_start;
  };
  const std::string jobs = "AI 服务的响应中断，本次公告解析未完成。请先查看积分明细，再决定是否重试。";
  // jobs.match gets the ordinary message and no log line, so the special treatment belongs to
  // jobs.parse and not to every scope starting with "jobs.".
  const Case cases[] = {
      {"ai.chat", false, std::nullopt, "模型网络连接中断，请检查网络后重试。", ""},
      {"jobs.match", true, kId, "模型未正常结束响应，请重试或切换模型。（请求编号：" + kId + "）", ""},
      {"jobs.parse", false, std::nullopt, jobs, "[platform-ai] stage=stream result=transport_error"},
      {"jobs.parse", true, kId, jobs + "（请求编号：" + kId + "）",
       "[platform-ai] stage=stream result=early_eof"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    // The start time is set 1500 ms in the past, which gives a known minimum for the elapsed time
    // without sleeping.
    const std::string message = relay_transport_error(
        c.scope, c.id, std::chrono::steady_clock::now() - std::chrono::milliseconds(1500),
        c.early_end);
    const std::string line = testing::internal::GetCapturedStderr();
    EXPECT_EQ(message, c.message) << c.scope;
    if (c.line_start.empty()) {
      EXPECT_EQ(line, "") << c.scope;
      continue;
    }
    ASSERT_TRUE(line.starts_with(c.line_start + " elapsed_ms=")) << line;
    // 11 is the length of "elapsed_ms=". The conversion stops at the space before request_id.
    const auto elapsed = std::stoull(line.substr(line.find("elapsed_ms=") + 11));
    EXPECT_GE(elapsed, 1500u) << line;
    EXPECT_TRUE(line.ends_with(" request_id=" + c.id.value_or("unavailable") + "\n")) << line;
  }
}

TEST(FinishReasonError, JudgesTheReasonThenTheText) {
  const std::string early = "模型未正常结束响应，请重试或切换模型。";
  const std::string length = "模型输出达到长度上限，请缩短输入或切换模型。";
  const std::string refused = "模型未能完成请求，请调整输入或切换模型。";
  // The reason is judged before the text: an empty answer with MAX_TOKENS reports the length
  // limit, not missing text. Spelling is exact, so "stop" and "STOP" pass but "Stop" counts as an
  // early end. So does "tool_calls", which is not among the normal reasons passed in here. The
  // blank answer ends in an ideographic space, written as its UTF-8 bytes.
  const std::tuple<std::string, std::optional<std::string>, std::optional<std::string>> cases[] = {
      {"answer", "stop", std::nullopt},
      {"answer", "end_turn", std::nullopt},
      {"answer", "STOP", std::nullopt},
      {"answer", std::nullopt, early},
      {"answer", "length", length},
      {"", "MAX_TOKENS", length},
      {"answer", "content_filter", refused},
      {"answer", "SPII", refused},
      {" \n\xE3\x80\x80", "stop", "模型未返回正文，请重试或切换模型。"},
      {"answer", "Stop", early},
      {"answer", "tool_calls", early},
  };
  for (const auto& [answer, reason, message] : cases) {
    EXPECT_EQ(finish_reason_error(answer, reason, kRelayNormalFinishReasons), message)
        << reason.value_or("(none)");
  }
}

}  // namespace
