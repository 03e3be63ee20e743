// Web search, page fetch and the search test through the platform double's signed proxies.
#include <gtest/gtest.h>

#include <string>

#include "entitlement/platform_fixture.h"
#include "entitlement/platform_proxy.h"
#include "support/json_reader.h"

namespace {

using qv::JsonValue;
using qv::entitlement::PlatformError;
using qv::entitlement::web_tool_error_code;
using Fault = qv::test::PlatformDouble::Fault;

// Each row pairs a status and server code with the name it maps to. A known code outranks the
// status, so 500 with web_search_timeout is timeout, not server. Status 0 outranks even a known
// code: quota_exceeded there is still network. Codes match case-sensitively, so Quota_Exceeded at
// 599 falls back to the status.
TEST(WebToolErrorCode, ServerCodesFirstThenTheHttpStatus) {
  const std::tuple<int, const char*, const char*> cases[] = {
      {0, "quota_exceeded", "network"},
      {400, "quota_exceeded", "insufficient_balance"},
      {400, "bad_query", "bad_request"},
      {400, "bad_request", "bad_request"},
      {500, "web_search_timeout", "timeout"},
      {413, "web_search_too_large", "response_too_large"},
      {503, "web_search_unavailable", "not_configured"},
      {401, "x", "unauthorized"},
      {402, "x", "insufficient_balance"},
      {403, "x", "forbidden"},
      {408, "x", "request_timeout"},
      {504, "x", "request_timeout"},
      {429, "x", "rate_limited"},
      {500, "x", "server"},
      {599, "Quota_Exceeded", "server"},
      {404, "x", "network"},
      {413, "x", "network"},
      {400, "x", "network"},
  };
  for (const auto& [status, code, expected] : cases) {
    // The table holds plain ints, so the cast is spelled out: braces reject an implicit narrowing
    // of a non-constant int.
    EXPECT_EQ(web_tool_error_code(PlatformError{static_cast<std::uint16_t>(status), code, "m"}),
              expected)
        << status << " " << code;
  }
}

struct WebTools : qv::test::PlatformWorkspace {
  // Returns the first logged body for the path, not the latest, so a test that sends several
  // requests must clear the log before each one it inspects. The body must be valid JSON because
  // the parse result is dereferenced unchecked.
  JsonValue sent(const std::string& path) {
    for (const auto& request : platform.requests()) {
      if (request.path == path) return *qv::parse_json_text(request.body);
    }
    ADD_FAILURE() << "nothing sent to " << path;
    // ADD_FAILURE doesn't stop the test; JSON null lets the caller's comparison run and fail as
    // well.
    return nullptr;
  }
  JsonValue search(const JsonValue& input) {
    return call_ok("jobs_web_search", {{"input", input}});
  }
};

TEST_F(WebTools, SearchTrimsBoundsAndSendsOneSignedRequest) {
  // A query of only whitespace, the ideographic space U+3000 included, is answered with a result
  // record rather than a command error, and the count below shows that no request went out.
  EXPECT_EQ(call("jobs_web_search", {{"input", {{"query", " \t\u3000"}}}}).value(),
            R"({"status":0,"body":"","errorCode":"bad_request"})");
  EXPECT_EQ(platform.count("/v1/ai/search"), 0u);

  const JsonValue answer = search({{"query", " 软件 工程师\u3000"}, {"oriQuestion", " 为什么 "}});
  EXPECT_EQ(answer["status"], 200);
  EXPECT_TRUE(answer["errorCode"].is_null());
  // The double echoes the request under "asked" inside a body that is itself a JSON string, hence
  // the second parse. The query loses its outer spaces but keeps the inner one, oriQuestion keeps
  // all of its spaces, and a missing count becomes 20.
  EXPECT_EQ(qv::parse_json_text(answer["body"].get<std::string>())->at("asked"),
            JsonValue({{"count", 20}, {"oriQuestion", " 为什么 "}, {"query", "软件 工程师"}}));
  EXPECT_TRUE(platform.requests().back().has("x-signature"));
  // Compares the exact text sent: keys in sorted order, no spacing and Chinese left unescaped.
  EXPECT_EQ(platform.requests().back().body,
            R"({"count":20,"oriQuestion":" 为什么 ","query":"软件 工程师"})");

  // Counts are clamped to 1 through 50: 0 rises to 1, 51 drops to 50, and both ends pass
  // unchanged.
  const std::pair<JsonValue, int> counts[] = {{0, 1}, {51, 50}, {1, 1}, {50, 50}};
  for (const auto& [count, expected] : counts) {
    // Without this, sent() would keep finding the first search, whose count was 20.
    platform.clear_log();
    search({{"query", "q"}, {"count", count}});
    EXPECT_EQ(sent("/v1/ai/search"),
              JsonValue({{"count", expected}, {"oriQuestion", ""}, {"query", "q"}}));
  }
}

TEST_F(WebTools, FailuresAndPayloadFormsBecomeTheResultRecord) {
  // The second member is the whole expected record, or the marker bad_response. A failing status
  // puts the server's message in the body. On success the payload may be an object or a
  // two-element array; a body that isn't a string is written as compact JSON with sorted keys, a
  // missing one becomes "null", and an inner status of 0 becomes 200. A repeated key or a third
  // array element is rejected.
  const std::pair<Fault, std::string> cases[] = {
      {Fault{.status = 429, .body = R"({"detail":{"code":"x","message":"太快了"}})"},
       R"({"status":0,"body":"太快了","errorCode":"rate_limited"})"},
      {Fault{.status = 400, .body = R"({"detail":{"code":"quota_exceeded","message":"没钱"}})"},
       R"({"status":0,"body":"没钱","errorCode":"insufficient_balance"})"},
      {Fault{.status = 200, .body = R"({"status":302,"body":{"b":1,"a":[2.0]}})"},
       R"({"status":302,"body":"{\"a\":[2.0],\"b\":1}","errorCode":null})"},
      {Fault{.status = 200, .body = R"({"status":0})"},
       R"({"status":200,"body":"null","errorCode":null})"},
      {Fault{.status = 200, .body = R"({"status":1,"status":2,"body":""})"}, "bad_response"},
      {Fault{.status = 200, .body = R"([200,"arr"])"},
       R"({"status":200,"body":"arr","errorCode":null})"},
      {Fault{.status = 200, .body = R"([1,"a",2])"}, "bad_response"},
  };
  for (const auto& [fault, expected] : cases) {
    platform.set_fault("/v1/ai/search", fault);
    const auto answer = call("jobs_web_search", {{"input", {{"query", "q"}}}});
    ASSERT_TRUE(answer.has_value()) << answer.error();
    // The marker is not an error code itself: such answers report network, and only the fixed
    // start of their message is compared.
    if (expected == "bad_response") {
      const JsonValue parsed = *qv::parse_json_text(*answer);
      EXPECT_EQ(parsed["errorCode"], "network") << *answer;
      EXPECT_TRUE(parsed["body"].get<std::string>().starts_with("响应格式不正确：")) << *answer;
    } else {
      EXPECT_EQ(*answer, expected);
    }
  }
  // Comes last because the workspace is never pointed back at the live double.
  point_at(qv::test::PlatformDouble::dead_base_url());
  const JsonValue dead = search({{"query", "q"}});
  EXPECT_EQ(dead["status"], 0);
  EXPECT_EQ(dead["errorCode"], "network");
}

TEST_F(WebTools, FetchSendsTheGuardedAddressAndRefusesPrivateOnesUnsent) {
  const JsonValue fetched =
      call_ok("jobs_web_fetch", {{"input", {{"url", "  HTTPS://Jobs.Example.COM  "}}}});
  EXPECT_EQ(fetched["status"], 200);
  // The address is sent normalised: outer spaces gone, scheme and host in lower case, and "/"
  // added as the path.
  EXPECT_EQ(sent("/v1/ai/fetch"), JsonValue({{"url", "https://jobs.example.com/"}}));
  const std::pair<const char*, const char*> refused[] = {
      {"http://user@example.com/", "请使用不含登录信息的公开 HTTP(S) 公告链接。"},
      {"http://127.0.0.1/", "该地址不是公开网页，请直接粘贴公告正文。"},
      {"http://intranet/", "该地址不是公开网页，请直接粘贴公告正文。"},
      {"ftp://example.com/", "链接格式不正确，请粘贴完整的 http(s) 地址。"},
      {"", "链接格式不正确，请粘贴完整的 http(s) 地址。"},
  };
  for (const auto& [url, message] : refused) {
    // Unlike a blank search query, a refused address is a command error, not a result record.
    EXPECT_EQ(call_error("jobs_web_fetch", {{"input", {{"url", url}}}}), message) << url;
  }
  // The one request is the successful fetch above, so none of the refused addresses was sent.
  EXPECT_EQ(platform.count("/v1/ai/fetch"), 1u);
}

TEST_F(WebTools, TheSearchTestReportsSuccessOrTheReason) {
  JsonValue test = call_ok("jobs_test_web_search", JsonValue::object());
  EXPECT_EQ(test["success"], true);
  EXPECT_TRUE(test["errorMessage"].is_null());
  // The test asks for a single result and omits oriQuestion, where an ordinary search sends it as
  // an empty string.
  EXPECT_EQ(sent("/v1/ai/search")["count"], 1);
  EXPECT_FALSE(sent("/v1/ai/search").contains("oriQuestion"));

  // The HTTP exchange succeeds with 200, yet the 302 inside the payload makes the test fail, and
  // the message names that inner status.
  platform.set_fault("/v1/ai/search", Fault{.status = 200, .body = R"({"status":302,"body":""})"});
  EXPECT_EQ(call_ok("jobs_test_web_search", JsonValue::object())["errorMessage"],
            "平台网页搜索返回 HTTP 302。");
  // With an empty server message, the reason comes from fixed text for the 401.
  platform.set_fault("/v1/ai/search", Fault{.status = 401, .body = R"({"detail":{"message":""}})"});
  test = call_ok("jobs_test_web_search", JsonValue::object());
  EXPECT_EQ(test["success"], false);
  EXPECT_EQ(test["errorMessage"], "平台账号未激活或票据失效。");
}

}  // namespace
