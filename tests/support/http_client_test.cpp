/*
 * Runs the HTTP client against servers on the loopback interface and checks certificate trust,
 * redirects, request bodies, proxies, streamed answers and time limits. LoopbackServer plays the
 * far side where a test needs routes; RawEchoServer, built on plain sockets, answers with a line
 * describing the request it got, so those tests compare the answer's body. Route handlers write
 * into locals of the test, which are read after the call has returned. A RawEchoServer has to
 * receive as many connections as it was built for, since its destructor waits for them. Failures
 * of send are compared as text, those of exchange by their fields.
 */
#include "support/http_client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "doubles/loopback_server.h"
#include "doubles/recording_proxy.h"
#include "test_support/result_text.h"

namespace {

using qv::http::Request;
using qv::test::LoopbackServer;
using qv::test::Transport;

using qv::test::error_of;

// Sends the same request twice, first without and then with the test authority's file, so the file
// is the only difference between refusal and success.
TEST(HttpClient, TrustsTheTestAuthorityOnlyWhenAskedTo) {
  LoopbackServer server(Transport::https);
  // Copies the Accept header it received into the answer, which lets the test see what the client
  // really sent.
  server.routes().Get("/feed", [](const httplib::Request& request, httplib::Response& response) {
    response.set_header("X-Seen-Accept", request.get_header_value("Accept"));
    response.set_content("{\"ok\":true}", "application/json");
  });
  server.start();

  Request request{.url = server.base_url() + "/feed", .headers = {{"Accept", "application/json"}}};
  const std::string refused = error_of(qv::http::send(request));
  // The error has to name the method and the whole address before the cause, so that a log line is
  // enough to tell which request failed.
  EXPECT_NE(refused.find("GET " + request.url + " failed: "), std::string::npos) << refused;
  EXPECT_NE(refused.find("certificate"), std::string::npos) << refused;

  request.ca_file = LoopbackServer::ca_file();
  const auto response = qv::http::send(request);
  ASSERT_TRUE(response) << response.error();
  EXPECT_EQ(response->status, 200);
  EXPECT_EQ(response->body, "{\"ok\":true}");
  // Header names are looked up in lower case here although the server set them in mixed case: the
  // lookup must ignore case.
  EXPECT_EQ(response->header("content-type"), "application/json");
  EXPECT_EQ(response->header("x-seen-accept"), "application/json");
}

// A bare HTTP/1.1 responder for methods the test server library refuses (PROPFIND, MKCOL):
// answers each connection with its request line, Authorization and Depth headers and body size.
class RawEchoServer {
 public:
  // The port is left at zero, so the system picks a free one and getsockname reads it back.
  // Listening starts before the constructor returns, so a client may connect at once even if the
  // thread has not reached accept yet.
  explicit RawEchoServer(int connections) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::listen(listener_, connections);
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // Serves one connection after another and ends after the announced number.
    thread_ = std::thread([this, connections] {
      for (int served = 0; served < connections; ++served)
        serve(::accept(listener_, nullptr, nullptr));
    });
  }
  // The join returns only when the announced number of connections has been served, so a test must
  // open that many. The listener is closed after it because the thread still accepts on it until
  // then.
  ~RawEchoServer() {
    thread_.join();
    ::close(listener_);
  }
  // The path has five characters, a length the proxy test relies on when it cuts the path off.
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/dav/"; }

 private:
  // Finds a header by its exact spelling, case included, and gives an empty string when it is
  // absent. The leading line break keeps the name from matching inside another header or the
  // request line.
  static std::string header_value(const std::string& head, const std::string& name) {
    const std::size_t at = head.find("\r\n" + name + ": ");
    if (at == std::string::npos) return "";
    // The 4 covers the line break before the name and the colon and space after it: for Depth the
    // value starts 9 characters after the match. The last header has no line break behind it, as
    // the head is passed without its end; find then gives npos and substr takes the rest.
    const std::size_t start = at + name.size() + 4;
    return head.substr(start, head.find("\r\n", start) - start);
  }
  // Reads one request whole, answers it and closes the connection. Answering before the body has
  // arrived would make the reported body size too small.
  static void serve(int connection) {
    std::string received;
    char buffer[65536];
    std::size_t head_end = std::string::npos;
    std::size_t wanted = 0;
    // A request may come in many pieces, so reading goes on until the head is complete and the
    // announced body is there, or until the peer closes or an error occurs.
    while (true) {
      const ssize_t got = ::recv(connection, buffer, sizeof(buffer), 0);
      if (got <= 0) break;
      received.append(buffer, static_cast<std::size_t>(got));
      if (head_end == std::string::npos &&
          (head_end = received.find("\r\n\r\n")) != std::string::npos) {
        const std::string length = header_value(received.substr(0, head_end), "Content-Length");
        // The total size to wait for: the head, the 4 bytes of the blank line that ends it, and
        // the body. Without a Content-Length the body counts as empty, so the wait ends with the
        // head.
        wanted = head_end + 4 + (length.empty() ? 0 : std::stoul(length));
      }
      if (head_end != std::string::npos && received.size() >= wanted) break;
    }
    const std::string head = received.substr(0, head_end);
    // For the first case below this gives the request line, then the Authorization value, then
    // depth 1 and body 11. The size is counted from the bytes received, not taken from
    // Content-Length.
    const std::string echo = head.substr(0, head.find("\r\n")) + " | " +
                             header_value(head, "Authorization") + " | depth " +
                             header_value(head, "Depth") + " | body " +
                             std::to_string(received.size() - head_end - 4);
    // Content-Length tells the client where the answer ends, and Connection: close tells it not to
    // reuse a connection that serve closes right after.
    const std::string answer =
        "HTTP/1.1 207 Multi-Status\r\nContent-Length: " + std::to_string(echo.size()) +
        "\r\nConnection: close\r\n\r\n" + echo;
    ::send(connection, answer.data(), answer.size(), MSG_NOSIGNAL);
    ::close(connection);
  }

  int listener_ = -1;
  // Kept in host byte order and written before the thread starts.
  int port_ = 0;
  std::thread thread_;
};

// A redirect on the request's own origin is followed with the same method and the streamed body
// sent again from its start; one to another port is refused before anything goes there.
TEST(HttpClient, SameOriginRedirectsAreFollowedWithTheBodyAndOthersRefused) {
  // Takes a PUT on any path and counts it, so even a request to an unexpected path would show up
  // in reached_elsewhere.
  LoopbackServer elsewhere(Transport::http);
  int reached_elsewhere = 0;
  elsewhere.routes().Put("/.*", [&](const httplib::Request&, httplib::Response& response) {
    ++reached_elsewhere;
    response.status = 201;
  });
  elsewhere.start();
  LoopbackServer server(Transport::http);
  std::string received;
  server.routes().Put("/old", [](const httplib::Request&, httplib::Response& response) {
    // Status 307 requires the same method and body on the next request, unlike 302, after which
    // clients may switch to GET.
    response.set_redirect("/new", 307);
  });
  server.routes().Put("/new", [&](const httplib::Request& request, httplib::Response& response) {
    received = request.body;
    response.status = 201;
  });
  server.routes().Put("/away", [&](const httplib::Request&, httplib::Response& response) {
    response.set_redirect(elsewhere.base_url() + "/taken", 307);
  });
  server.start();

  // The source hands the body out from position at, which read moves forward and rewind sets back
  // to the start.
  const std::string body(200000, 'b');
  std::size_t at = 0;
  qv::http::BodySource source{
      .size = body.size(),
      .read = [&](char* buffer, std::size_t capacity) -> qv::Result<std::size_t> {
        // Gives at most what fits in the buffer, and 0 once all 200000 bytes are out.
        const std::size_t n = std::min(capacity, body.size() - at);
        std::copy_n(body.data() + at, n, buffer);
        at += n;
        return n;
      },
      .rewind =
          [&] {
            // Whatever the first hop has read of the body must be sent again to /new; without this
            // step the server there would receive only the remainder.
            at = 0;
            return qv::Status{};
          }};
  Request put{.method = "PUT", .url = server.base_url() + "/old"};
  put.redirects = qv::http::RedirectPolicy::same_origin;
  // The request holds only a pointer, so the source and the locals its lambdas refer to must
  // outlive each call.
  put.body_source = &source;
  const auto followed = qv::http::send(put);
  ASSERT_TRUE(followed) << followed.error();
  EXPECT_EQ(followed->status, 201);
  EXPECT_EQ(received, body);

  // The first exchange has used up the source, so the second has to start from the beginning by
  // hand.
  at = 0;
  put.url = server.base_url() + "/away";
  // Uses exchange because its error says in a field that a redirect was refused. The target
  // differs from the server only in its port, which is enough to make it another origin.
  const auto refused = qv::http::exchange(put);
  ASSERT_FALSE(refused);
  EXPECT_TRUE(refused.error().redirect_refused) << refused.error().text;
  EXPECT_EQ(reached_elsewhere, 0);
}

TEST(HttpClient, SendsAnyMethodWithItsBodyAndBasicAuth) {
  struct Case {
    std::string method;
    std::string body;
    std::string echoed;
  };
  // The part of the echo that the four cases share. The Basic value is the base64 form of the name
  // and password passed below, joined by a colon.
  const std::string auth = " HTTP/1.1 | Basic dXNlcjpzZWNyZXQ= | depth 1 | body ";
  // The number at the end is the body's length in bytes: 11 for the short XML element, 0 for no
  // body, and 300000 for one larger than the 65536-byte buffer of serve, which therefore takes
  // several reads.
  const Case cases[] = {
      {"PROPFIND", "<propfind/>", "PROPFIND /dav/" + auth + "11"},
      {"MKCOL", "", "MKCOL /dav/" + auth + "0"},
      {"PUT", std::string(300000, 'x'), "PUT /dav/" + auth + "300000"},
      {"POST", "a=1", "POST /dav/" + auth + "3"},
  };
  // One connection per case, as the server closes each after its answer.
  RawEchoServer server(std::size(cases));
  for (const Case& c : cases) {
    const auto response =
        qv::http::send(Request{.method = c.method,
                               .url = server.url(),
                               .headers = {{"Depth", "1"}},
                               .body = c.body,
                               .basic_auth = qv::http::BasicAuth{"user", "secret"}});
    ASSERT_TRUE(response) << c.method << ": " << response.error();
    EXPECT_EQ(response->status, 207) << c.method;
    EXPECT_EQ(response->body, c.echoed) << c.method;
  }
}

TEST(HttpClient, UsesTheProxyNamedByTheEnvironment) {
  RawEchoServer proxy(1);
  // Cuts the five characters of the path, leaving scheme, host and port.
  const std::string proxy_url = proxy.url().substr(0, proxy.url().size() - 5);
  ::setenv("http_proxy", proxy_url.c_str(), 1);
  // The echo server stands in as the proxy, so an answer that quotes the request line proves the
  // request went there. The variable is removed before the first assertion, because a failing
  // ASSERT leaves the test at once and would keep the proxy set for later tests.
  const auto response = qv::http::send(Request{.url = "http://127.0.0.2:9/feed"});
  ::unsetenv("http_proxy");
  ASSERT_TRUE(response) << response.error();
  // A proxy gets the whole address in the request line.
  EXPECT_EQ(response->body.rfind("GET http://127.0.0.2:9/feed HTTP/1.1 | ", 0), 0u)
      << response->body;
}

// A request with a key may pass a proxy only inside an https tunnel: the proxy then reads the
// tunnel's CONNECT line and nothing of the request inside it.
TEST(HttpClient, ARequestWithASecretNeverPassesAProxyInClear) {
  LoopbackServer direct(Transport::http);
  direct.routes().Get("/models", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("direct", "text/plain");
  });
  direct.start();
  struct Case {
    std::string url;
    bool carries_secret;
    // What the proxy's log starts with, or empty when nothing reached it.
    std::string proxy_saw;
  };
  // The same header goes out in all three cases; only the scheme and the carries_secret flag
  // differ. With the flag, plain http bypasses the proxy and https asks it for a tunnel; without
  // the flag, plain http goes through the proxy. The name under .invalid is reserved and never
  // resolves, so only the proxy can see that request.
  const Case cases[] = {
      {direct.base_url() + "/models", true, ""},
      {"https://provider.invalid/v1/models", true, "CONNECT provider.invalid:443 HTTP/1.1"},
      {"http://127.0.0.2:9/models", false, "GET http://127.0.0.2:9/models HTTP/1.1"},
  };
  for (const Case& c : cases) {
    // A new proxy for each case, so its log holds nothing from the case before.
    qv::test::RecordingProxy proxy;
    const qv::test::ProxyEnvironment environment(proxy.url());
    const auto response = qv::http::send(Request{.url = c.url,
                                                 .headers = {{"Authorization", "Bearer sk-secret"}},
                                                 .carries_secret = c.carries_secret});
    const std::vector<std::string> heads = proxy.heads();
    if (c.proxy_saw.empty()) {
      EXPECT_TRUE(heads.empty()) << c.url;
      ASSERT_TRUE(response) << response.error();
      EXPECT_EQ(response->body, "direct");
      continue;
    }
    // The answer is not looked at here: what counts is the one head the proxy received.
    ASSERT_EQ(heads.size(), 1u) << c.url;
    EXPECT_TRUE(heads[0].starts_with(c.proxy_saw)) << heads[0];
    // Both sides must agree. For the tunnel the key is absent and the flag is true; for the plain
    // request the key is visible and the flag is false, which also shows that the proxy's log
    // would reveal a key if one passed.
    EXPECT_EQ(heads[0].find("sk-secret") == std::string::npos, c.carries_secret) << heads[0];
  }
}

TEST(HttpClient, StreamsTheBodyAfterTheFinalHeadAndStopsWhenACallbackRefuses) {
  LoopbackServer server(Transport::http);
  server.routes().Get("/old", [](const httplib::Request&, httplib::Response& response) {
    response.set_header("X-Hop", "first");
    response.set_redirect("/package");
  });
  server.routes().Get("/package", [](const httplib::Request&, httplib::Response& response) {
    response.set_header("X-Hop", "last");
    response.set_chunked_content_provider(
        "application/octet-stream", [](std::size_t, httplib::DataSink& sink) {
          // Writes 70000 times a, then b, then c, so lost or reordered data would change the text.
          for (int piece = 0; piece < 3; ++piece) {
            sink.write(std::string(70000, 'a' + piece).data(), 70000);
          }
          sink.done();
          return true;
        });
  });
  server.start();

  std::vector<std::string> seen;
  std::string streamed;
  Request request{.url = server.base_url() + "/old"};
  // Must be called for the final answer only: a call for the redirect would add an entry with the
  // hop value first.
  request.on_response_head = [&](const qv::http::ResponseHead& head) -> qv::Status {
    seen.push_back("head " + std::to_string(head.status) + " " +
                   head.header("x-hop").value_or("-"));
    return {};
  };
  request.on_body_chunk = [&](std::string_view chunk) -> qv::Status {
    // A size of 1 means that only the head has been noted, so the first chunk after it adds one
    // entry and later chunks add none, however the body is split.
    if (seen.size() == 1) seen.push_back("body");
    streamed.append(chunk);
    return {};
  };
  const auto response = qv::http::send(request);
  ASSERT_TRUE(response) << response.error();
  EXPECT_EQ(seen, (std::vector<std::string>{"head 200 last", "body"}));
  // Compared with == inside EXPECT_TRUE, so a mismatch does not print 210000 characters twice.
  EXPECT_TRUE(streamed ==
              std::string(70000, 'a') + std::string(70000, 'b') + std::string(70000, 'c'));
  // With a chunk callback set, the body goes there and the response keeps none of it.
  EXPECT_TRUE(response->body.empty());
  EXPECT_EQ(response->header("X-Hop"), "last");

  // With redirects refused, the 302 itself is the final answer and reaches the head callback,
  // whose failure text becomes the error of send unchanged.
  request.redirects = qv::http::RedirectPolicy::refuse;
  request.on_response_head = [](const qv::http::ResponseHead& head) -> qv::Status {
    return qv::failure("refused status " + std::to_string(head.status));
  };
  EXPECT_EQ(error_of(qv::http::send(request)), "refused status 302");

  request.url = server.base_url() + "/package";
  request.on_response_head = nullptr;
  int chunks = 0;
  // The refusal of the first chunk must end the transfer: the rest of the 210000 bytes causes no
  // second call.
  request.on_body_chunk = [&](std::string_view) -> qv::Status {
    ++chunks;
    return qv::failure("disk full");
  };
  EXPECT_EQ(error_of(qv::http::send(request)), "disk full");
  EXPECT_EQ(chunks, 1);
}

// The handler sleeps 700 ms and the limit is 150 ms. Returning within 600 ms shows that the client
// gave up by itself and did not wait for the late answer.
TEST(HttpClient, ReportsTimeOutsAndRefusedConnections) {
  LoopbackServer server(Transport::http);
  server.routes().Get("/slow", [](const httplib::Request&, httplib::Response& response) {
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    response.set_content("late", "text/plain");
  });
  server.start();

  const auto started = std::chrono::steady_clock::now();
  const std::string slow = error_of(qv::http::send(Request{
      .url = server.base_url() + "/slow", .total_timeout = std::chrono::milliseconds(150)}));
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(600));
  EXPECT_NE(slow.find("timed out"), std::string::npos) << slow;

  const std::string refused = error_of(qv::http::send(Request{.url = "http://127.0.0.1:1/"}));
  // Only the start is compared, since the cause after it is worded by the library or the system.
  EXPECT_EQ(refused.rfind("GET http://127.0.0.1:1/ failed: ", 0), 0u) << refused;
}

}  // namespace
