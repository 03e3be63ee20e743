// Streamed answers: pieces reach the caller as they arrive, a silent server can be stopped or
// timed out, and a refused connect is told apart from a broken body.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <optional>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "doubles/front_door.h"
#include "doubles/loopback_server.h"
#include "support/http_client.h"

namespace qv::http {
namespace {

using namespace std::chrono_literals;
using test::FrontDoor;
using test::LoopbackServer;
using test::Transport;

// /pieces: "one", a pause, "two", a pause, "three"; /silent: the head, then nothing for long;
// /drop: "half" and the connection closes mid-body.
struct StreamingServer : testing::Test {
  LoopbackServer server{Transport::http};
  // Written by the test and read by a handler on a server thread, hence atomic.
  std::atomic<bool> released{false};

  // All routes are registered before the server starts, so no request can meet a missing one.
  void SetUp() override {
    server.routes().Get("/pieces", [](const httplib::Request&, httplib::Response& response) {
      response.set_chunked_content_provider("text/plain", [](std::size_t, httplib::DataSink& sink) {
        for (const char* piece : {"one", "two", "three"}) {
          sink.write(piece, std::strlen(piece));
          // The pause keeps the pieces apart on the wire; without it two could arrive together and
          // reach the callback as one chunk.
          std::this_thread::sleep_for(40ms);
        }
        sink.done();
        return true;
      });
    });
    server.routes().Get("/silent", [this](const httplib::Request&, httplib::Response& response) {
      response.set_chunked_content_provider("text/plain", [this](std::size_t, httplib::DataSink&) {
        // Waits up to 500 times 10 ms, about 5 seconds, far longer than the client's limits in
        // these tests, but leaves within about 10 ms once released is set.
        for (int waited = 0; waited < 500 && !released; ++waited) std::this_thread::sleep_for(10ms);
        return false;
      });
    });
    server.routes().Get("/drop", [](const httplib::Request&, httplib::Response& response) {
      response.set_chunked_content_provider("text/plain", [](std::size_t, httplib::DataSink& sink) {
        // Returning false without calling done leaves the chunked body without its end mark, so
        // the client can tell that it was cut off.
        sink.write("half", 4);
        return false;
      });
    });
    server.start();
  }
  // Lets a handler still waiting in /silent finish, so the end of the test does not have to sit
  // out the 5 seconds.
  void TearDown() override { released = true; }
};

TEST_F(StreamingServer, PiecesArriveOneByOneAndTheHeadBeforeThem) {
  std::vector<std::string> seen;
  Request request{.url = server.base_url() + "/pieces"};
  request.on_response_head = [&](const ResponseHead& head) -> Status {
    seen.push_back("head " + std::to_string(head.status));
    return {};
  };
  request.on_body_chunk = [&](std::string_view chunk) -> Status {
    seen.emplace_back(chunk);
    return {};
  };
  // Always answers no, which shows that being asked does not delay or merge the pieces.
  request.should_stop = [] { return false; };
  ASSERT_TRUE(exchange(request).has_value());
  EXPECT_EQ(seen, (std::vector<std::string>{"head 200", "one", "two", "three"}));
}

// Ends a silent transfer in two ways, by the caller's wish and by the silence limit, and checks
// that the error tells them apart.
TEST_F(StreamingServer, ASilentServerIsStoppedOrTimedOutWithoutWaitingForIt) {
  // While nothing arrives the stop is asked about every 100 ms (libcurl's own progress
  // callback may wait a whole second), so a cancel ends a silent transfer promptly.
  std::vector<std::chrono::steady_clock::time_point> asked_at;
  std::optional<std::chrono::steady_clock::time_point> head_at;
  Request stopped{.url = server.base_url() + "/silent"};
  stopped.on_response_head = [&](const ResponseHead&) -> Status {
    head_at = std::chrono::steady_clock::now();
    return {};
  };
  // Questions asked before the head are not recorded, so connecting does not affect the measured
  // gaps. Once more than 600 ms have passed since the head, the answer is to stop.
  stopped.should_stop = [&] {
    if (!head_at) return false;
    asked_at.push_back(std::chrono::steady_clock::now());
    return asked_at.back() - *head_at > 600ms;
  };
  const auto stop = exchange(stopped);
  ASSERT_FALSE(stop.has_value());
  EXPECT_TRUE(stop.error().stopped);
  EXPECT_FALSE(stop.error().timed_out);
  ASSERT_TRUE(head_at.has_value()) << "the head is handed over before any body byte";
  // The loop below compares neighbours, so with fewer than two questions it would check nothing.
  ASSERT_GE(asked_at.size(), 2u);
  for (std::size_t i = 1; i < asked_at.size(); ++i) {
    // The limit of 400 ms leaves room for a slow machine around the 100 ms rhythm, yet still
    // catches a rhythm of one second.
    EXPECT_LT(asked_at[i] - asked_at[i - 1], 400ms) << "ask " << i;
  }

  // The head arrives and then nothing does, so the silence limit of 120 ms ends the transfer. The
  // error still carries the head with its status 200, and its text names the limit.
  Request silent{.url = server.base_url() + "/silent", .silence_timeout = 120ms};
  const auto timed_out = exchange(silent);
  ASSERT_FALSE(timed_out.has_value());
  EXPECT_TRUE(timed_out.error().timed_out);
  EXPECT_FALSE(timed_out.error().stopped);
  ASSERT_TRUE(timed_out.error().head.has_value());
  EXPECT_EQ(timed_out.error().head->status, 200);
  EXPECT_NE(timed_out.error().text.find("nothing arrived for 120 ms"), std::string::npos)
      << timed_out.error().text;
}

TEST_F(StreamingServer, ABodyCutOffIsABrokenTransferWithItsHead) {
  std::string body;
  Request request{.url = server.base_url() + "/drop", .fresh_connection = true};
  request.on_body_chunk = [&](std::string_view chunk) -> Status {
    body.append(chunk);
    return {};
  };
  const auto dropped = exchange(request);
  ASSERT_FALSE(dropped.has_value());
  // The connection was made and a head came back, so this must not look like a failed connect.
  // What arrived before the break has already been handed to the callback.
  EXPECT_FALSE(dropped.error().connect_failed);
  ASSERT_TRUE(dropped.error().head.has_value());
  EXPECT_EQ(body, "half");
}

TEST_F(StreamingServer, TheFrontDoorRefusesForAWhileAndKeepsRequestHeadsAsSent) {
  FrontDoor door(server.port());
  const std::string url = "http://127.0.0.1:" + std::to_string(door.port()) + "/pieces";
  // The headers are given in an order that is not alphabetical, so sorting them on the way would
  // be noticed below.
  Request request{.url = url, .headers = {{"X-Second", "2"}, {"X-First", "1"}}};
  ASSERT_TRUE(exchange(request).has_value());

  door.refuse_for(300ms);
  const auto refused = exchange(request);
  ASSERT_FALSE(refused.has_value());
  EXPECT_TRUE(refused.error().connect_failed);
  EXPECT_EQ(refused.error().os_error, ECONNREFUSED);
  // Waits 100 ms beyond the refusal period, after which the same request must succeed again.
  std::this_thread::sleep_for(400ms);
  ASSERT_TRUE(exchange(request).has_value());

  const auto heads = door.request_heads();
  // Three exchanges but two heads: the refused one never got as far as sending a request.
  ASSERT_EQ(heads.size(), 2u);
  EXPECT_TRUE(heads[0].starts_with("GET /pieces HTTP/1.1\r\n")) << heads[0];
  EXPECT_LT(heads[0].find("X-Second: 2"), heads[0].find("X-First: 1"));
  EXPECT_TRUE(heads[0].ends_with("\r\n\r\n"));
  // Connections may close a little after the answer is complete, so the count gets up to 100 times
  // 10 ms to reach zero before it is checked.
  for (int waited = 0; waited < 100 && door.open_connections() > 0; ++waited) {
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_EQ(door.open_connections(), 0u);
}

}  // namespace
}  // namespace qv::http
