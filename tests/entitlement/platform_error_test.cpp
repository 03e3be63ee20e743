// Platform errors: the JSON text, the reading of replies, and the classes of transport failure.
#include "entitlement/platform_error.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "doubles/platform_double.h"

namespace qv::entitlement {
namespace {

// Passing an empty content_type adds no header at all, which is how the last row of the error
// table gets a reply without a Content-Type. A test that needs a broken body sets body_error on
// the result afterwards.
PlatformReply reply(int status, std::string body, std::string content_type = "application/json") {
  PlatformReply made{status, {}, std::move(body), std::nullopt};
  if (!content_type.empty()) made.headers.push_back({"Content-Type", std::move(content_type)});
  return made;
}

TEST(PlatformErrorText, IsCompactWithStatusCodeMessageInOrder) {
  EXPECT_EQ(platform_error_to_json({402, "quota_exceeded", "积分不足 \"x\"\n"}),
            R"({"status":402,"code":"quota_exceeded","message":"积分不足 \"x\"\n"})");
  EXPECT_EQ(platform_error_to_json(platform_error("network_error", "m")),
            R"({"status":0,"code":"network_error","message":"m"})");
}

TEST(PlatformReplies, ErrorRepliesTakeTheirCodeAndMessageFromTheBody) {
  const std::string html = "<html>" + std::string(300, 'x') + "</html>";
  std::string long_chinese;
  // Each character takes three bytes in UTF-8, so this builds 750 bytes. The expected cut at byte
  // 600 leaves exactly 200 characters, which shows that the limit counts characters: a cut after
  // 200 bytes would end inside the 67th character.
  for (int i = 0; i < 250; ++i) long_chinese += "错";
  struct Case {
    PlatformReply reply;
    PlatformError expected;
  };
  // Code and message fall back separately. A missing code becomes http_error but an empty one is
  // kept; a missing or non-string message becomes the start of the body, or a text with the status
  // if the body is empty. The last two rows cover decoding: E9 E8 under ISO-8859-1 turn into
  // two-byte UTF-8 before the JSON is read, and an invalid byte turns into U+FFFD.
  const std::vector<Case> cases = {
      {reply(402, R"({"detail":{"code":"quota_exceeded","message":"积分不足"}})"),
       {402, "quota_exceeded", "积分不足"}},
      {reply(404, R"({"detail":"Not Found"})"), {404, "http_error", R"({"detail":"Not Found"})"}},
      {reply(502, ""), {502, "http_error", "服务端返回 502"}},
      {reply(500, html, "text/html"), {500, "http_error", html.substr(0, 200)}},
      {reply(500, long_chinese, "text/plain"), {500, "http_error", long_chinese.substr(0, 600)}},
      {reply(400, R"({"detail":{"code":"","message":"m"}})"), {400, "", "m"}},
      {reply(400, R"({"detail":{"code":"c","message":7}})"),
       {400, "c", R"({"detail":{"code":"c","message":7}})"}},
      {reply(503, "{\"detail\":{\"message\":\"\xE9\xE8\"}}", "application/json; charset=ISO-8859-1"),
       {503, "http_error", "\xC3\xA9\xC3\xA8"}},
      {reply(500, "bad \xFF byte", ""), {500, "http_error", "bad \xEF\xBF\xBD byte"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform_http_error(c.reply), c.expected) << c.reply.body.substr(0, 60);
    EXPECT_EQ(read_platform_json(c.reply).error(), c.expected);
  }
  // On an error status a body that broke off must not hide the status: the result is still the
  // 500, not a reading error.
  PlatformReply broken = reply(500, "");
  broken.body_error = "connection reset";
  EXPECT_EQ(platform_http_error(broken), (PlatformError{500, "http_error", "服务端返回 500"}));
}

TEST(PlatformReplies, SuccessfulRepliesMustBeOneJsonValue) {
  // A bare null is a complete JSON value, so it succeeds with a null JsonValue.
  EXPECT_EQ(read_platform_json(reply(200, "null")).value(), JsonValue());
  EXPECT_TRUE(read_platform_json(reply(200, "[1]")).value().is_array());
  EXPECT_TRUE(read_platform_json(reply(204, "{}  \n")).value().is_object());
  // Nothing at all, stray text after a value and the start of a second value are refused alike.
  // The error carries status 0 although the reply had 200, since no HTTP error took place.
  for (const char* body : {"", "{} x", R"({"a":1}{)"}) {
    const auto failed = read_platform_json(reply(200, body));
    ASSERT_FALSE(failed) << body;
    EXPECT_EQ(failed.error().code, "bad_response");
    EXPECT_EQ(failed.error().status, 0);
    EXPECT_TRUE(failed.error().message.starts_with("响应格式不正确：")) << failed.error().message;
  }
  // This body is also malformed JSON, so getting the read message shows that body_error is
  // considered ahead of the parse result.
  PlatformReply broken = reply(200, "{\"a\"");
  broken.body_error = "transfer closed with 10 bytes remaining to read";
  EXPECT_EQ(read_platform_json(broken).error().message,
            "读取响应失败：transfer closed with 10 bytes remaining to read");
}

TEST(PlatformNetworkErrors, OnlyNetworkErrorsGetTheStageMessage) {
  const auto start = std::chrono::steady_clock::now();
  const PlatformError other{401, "http_error", "x"};
  EXPECT_EQ(map_platform_network_error(other, "session", start), other);
  // GoogleTest allows one stderr capture at a time, so each one must be fetched before the next
  // begins.
  testing::internal::CaptureStderr();
  const auto session = map_platform_network_error(platform_error("network_error", "x"), "session", start);
  const auto ticket = map_platform_network_error(platform_error("network_error", "x"), "ticket", start);
  const std::string lines = testing::internal::GetCapturedStderr();
  EXPECT_EQ(session.message, "无法连接平台以验证设备，请检查网络后再试。");
  EXPECT_EQ(ticket.message, "无法取得 AI 请求票据，请检查网络后再试。");
  EXPECT_TRUE(lines.starts_with("[platform-ai] stage=session result=network_error elapsed_ms="))
      << lines;
  // The leading newline proves that the session line was ended and the ticket line starts on its
  // own. Elapsed times vary, so the match stops before the number.
  EXPECT_NE(lines.find("\n[platform-ai] stage=ticket result=network_error elapsed_ms="),
            std::string::npos);
}

// A listener that accepts each connection and closes it without a word.
struct SilentServer {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  int port = 0;
  std::thread thread;
  SilentServer() {
    // The zeroed sin_port lets the kernel choose a free port, which getsockname then reads back in
    // network byte order.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    ::listen(fd, 4);
    // The socket is already listening here, so a client that connects before accept runs waits in
    // the backlog instead of being refused. One connection is served, then the thread ends.
    thread = std::thread([this] {
      const int client = ::accept(fd, nullptr, nullptr);
      if (client >= 0) ::close(client);
    });
  }
  // If no client ever came, the thread would still be blocked in accept. The shutdown wakes it
  // with an error, so the join can finish.
  ~SilentServer() {
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
    thread.join();
  }
};

TEST(PlatformTransportErrors, ConnectFailuresAreToldApartFromLostReplies) {
  http::Request refused_request{.method = "POST",
                                .url = test::PlatformDouble::dead_base_url() + "/v1/ai/chat"};
  const auto refused = http::exchange(refused_request);
  ASSERT_FALSE(refused);
  EXPECT_TRUE(refused.error().connect_failed);
  EXPECT_FALSE(refused.error().timed_out);
  EXPECT_EQ(refused.error().os_error, ECONNREFUSED);
  EXPECT_TRUE(is_retryable_connect_error(refused.error()));

  SilentServer silent;
  http::Request lost_request{.method = "POST",
                             .url = "http://127.0.0.1:" + std::to_string(silent.port) + "/v1/ai/chat"};
  const auto lost = http::exchange(lost_request);
  ASSERT_FALSE(lost);
  EXPECT_FALSE(lost.error().connect_failed) << lost.error().text;
  // No head means not even a status line arrived. The connection itself was made, so the platform
  // may have acted on the request, and it must not count as retryable.
  EXPECT_FALSE(lost.error().head);
  EXPECT_FALSE(is_retryable_connect_error(lost.error()));

  const auto start = std::chrono::steady_clock::now();
  testing::internal::CaptureStderr();
  const auto connect = map_ai_submit_error(refused.error(), start);
  const auto missing = map_ai_submit_error(lost.error(), start);
  // The two flags select the logged kind: connect_failed alone gives connect_error, both give
  // connect_timeout, timed_out alone gives response_timeout, and neither gives response_missing.
  http::TransportError timed_out_connect{.connect_failed = true, .timed_out = true};
  http::TransportError timed_out_reply{.timed_out = true};
  map_ai_submit_error(timed_out_connect, start);
  map_ai_submit_error(timed_out_reply, start);
  const std::string lines = testing::internal::GetCapturedStderr();
  EXPECT_EQ(connect.code, "ai_connect_error");
  EXPECT_EQ(missing.code, "ai_submission_unconfirmed");
  for (const char* kind : {"connect_error", "response_missing", "connect_timeout", "response_timeout"}) {
    EXPECT_NE(lines.find(std::string("[platform-ai] stage=submit result=") + kind + " elapsed_ms="),
              std::string::npos)
        << kind << "\n" << lines;
  }
  // Both errors timed out, so only connect_failed decides whether a retry is allowed.
  EXPECT_TRUE(is_retryable_connect_error(timed_out_connect));
  EXPECT_FALSE(is_retryable_connect_error(timed_out_reply));
}

}  // namespace
}  // namespace qv::entitlement
