// A loopback stand-in for the vendor platform (plain HTTP on 127.0.0.1): unsigned device
// registration whose body must be the exact compact, key-sorted text; the signed device check
// and account read, each verified against the pubkey the device registered with (401
// bad_signature otherwise) and refused once a nonce repeats (409 nonce_reused). Every request is
// logged, an on-arrival hook runs before it is answered, and any path (or one device's device
// check) can be given a fault instead of its answer. The signed web proxies /v1/ai/search and
// /v1/ai/fetch answer {"status":0,"body":…} echoing the request. `dead_base_url()` names a port nobody
// listens on.
//
// The AI relay: POST /v1/ticket (signed, no body) issues a ticket ("tkt-N") with an optional
// "expiresIn", after an optional delay; POST /v1/ai/chat (signed, with an issued X-Ticket)
// answers with the scripted ChatReply, written piece by piece as the script says:
//
//   PlatformDouble::ChatReply reply;
//   reply.request_id = "01HZX3K6Q8R2T4V6W8Y0A2C4E6";
//   reply.write(PlatformDouble::sse_event(R"({"delta":"{}"})"))
//       .pause(20ms)
//       .write_cut(PlatformDouble::sse_event(R"({"done":true,"finishReason":"stop"})",
//                                            PlatformDouble::Separator::crlf), 3);
//   platform.set_chat_reply(reply);
//
// A conversation of several rounds (a model calling tools, then answering) is a script of
// replies, one per chat request in order; requests after the script get the reply above:
//
//   platform.set_chat_script({tool_calls, PlatformDouble::chat_answer({R"({"delta":"x"})"})});
//
// Clients reach the double through a FrontDoor, which can refuse connections for a while after
// a ticket and keeps each connection's request head as sent.
//
// It also serves the platform's configuration, signed with a key of the double's own, the
// heartbeat and the account's credit, binding and announcement routes, each with a reply the
// test may replace; and it speaks https with the test authority when made with Transport::https.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "doubles/front_door.h"
#include "doubles/loopback_server.h"

namespace qv::test {

class PlatformDouble {
 public:
  struct LoggedRequest {
    std::string method;
    std::string path;
    std::string query;
    std::multimap<std::string, std::string> headers;  // names lower-cased
    std::string body;
    // When the double received it, by the system clock.
    std::int64_t received_at_epoch_ms = 0;
    std::string raw_query;  // the query as it arrived, still encoded
    bool has(const std::string& name) const { return headers.count(name) != 0; }
    std::string header(const std::string& name) const;
  };

  // An answer in place of the real one.
  struct Fault {
    int status = 200;
    std::string body;
    std::string content_type = "application/json";
    bool omit_content_type = false;
    std::optional<std::string> location;
    // Announce the whole body, send half of it and close the connection.
    bool drop_mid_body = false;
  };

  struct Device {
    std::string device_id;
    std::string user_id;
    std::string pubkey_base64;
    std::int64_t credits_milli = 0;
  };

  // The configuration reply of GET /v1/config.
  struct ConfigReply {
    // The payload member's JSON text, sent as written (member order, spacing); empty: none.
    std::string payload = "{}";
    // The text the signature is made over, when it differs from the payload sent (tampering).
    std::optional<std::string> signed_payload;
    // The version member's JSON text; empty: none.
    std::string version = "1";
    bool is_signed = true;
    // Sent as the signature instead of the one made.
    std::optional<std::string> signature;
  };

  struct TicketReply {
    // Left out of the reply when unset.
    std::optional<std::int64_t> expires_in = 60;
    // How long the double holds the ticket request before answering it.
    std::chrono::milliseconds delay{0};
  };

  enum class Separator { lf, crlf };
  // chunked: each piece is one chunk; close_delimited: no length, the body ends when the
  // connection closes (so a drop looks like a clean end to the client).
  enum class BodyFraming { chunked, close_delimited };
  // clean: the body ends properly; drop: the connection closes without ending it; silence:
  // nothing more is sent for `silence` (or until the double stops), then the connection closes.
  enum class BodyEnd { clean, drop, silence };

  struct ChatStep {
    std::string bytes;
    std::chrono::milliseconds pause{0};  // before the bytes are written
  };

  struct ChatReply {
    std::optional<std::string> request_id;  // the x-request-id header
    std::string content_type = "text/event-stream";
    BodyFraming framing = BodyFraming::chunked;
    std::vector<ChatStep> steps;
    BodyEnd end = BodyEnd::clean;
    std::chrono::milliseconds silence{std::chrono::minutes(10)};

    // One piece, written as it is.
    ChatReply& write(std::string bytes);
    // The bytes in pieces of `piece_size` bytes, each after `pause_between`.
    ChatReply& write_cut(const std::string& bytes, std::size_t piece_size,
                         std::chrono::milliseconds pause_between = std::chrono::milliseconds(5));
    ChatReply& pause(std::chrono::milliseconds how_long);
  };

  // "data: " + data + the separator twice: one event block.
  static std::string sse_event(std::string_view data, Separator separator = Separator::lf);
  // Each line followed by the separator, then one more separator: a block of several lines
  // ("data: …" lines, ": comment" lines, "event: …" lines).
  static std::string sse_block(const std::vector<std::string>& lines,
                               Separator separator = Separator::lf);
  // The events, each "data: EVENT" block ended by LF LF, and a final {"done":true,
  // "finishReason":"stop"} block.
  static ChatReply chat_answer(const std::vector<std::string>& events);

  explicit PlatformDouble(Transport transport = Transport::http);
  ~PlatformDouble();
  PlatformDouble(const PlatformDouble&) = delete;
  PlatformDouble& operator=(const PlatformDouble&) = delete;

  std::string base_url() const;
  static std::string dead_base_url();

  // A device the platform knows already (the legacy installation's, say).
  void add_device(Device device);
  void set_fault(const std::string& path, Fault fault);
  void clear_fault(const std::string& path);
  // A fault for the device check of one device only.
  void set_device_check_fault(const std::string& device_id, Fault fault);
  // The account reply's body (default: a few fields of the device's account).
  void set_account_body(std::string body);
  void set_on_arrival(std::function<void(const LoggedRequest&)> hook);

  void set_config(ConfigReply reply);
  // The double's configuration key, standard base64.
  std::string config_public_key() const;
  // A signature over the canonical form of the payload text, standard base64.
  std::string sign_config(const std::string& payload_json) const;
  // The body of a 2xx reply to one of the signed account routes or the announcement routes.
  void set_reply(const std::string& path, std::string body);
  void set_ticket_reply(TicketReply reply);
  // Every chat request that passes the checks gets this answer (none set: 500 no_script).
  void set_chat_reply(ChatReply reply);
  // The next chat requests get these answers, one each in order, before the reply or echo set
  // for every request; replaces a script not yet used up.
  void set_chat_script(std::vector<ChatReply> rounds);
  // In place of the script: each chat request is answered with its last user message, as the
  // fenced JSON text "```json\n{"echo":CONTENT}\n```" in "delta" events of at most
  // `delta_bytes` bytes (a character is never cut), then a normal end. A test so sees both what
  // the relay received and what the program made of the answer.
  void set_chat_echo(std::size_t delta_bytes);
  // Right before the next ticket is answered, connections start being refused for this long.
  void refuse_connects_after_next_ticket(std::chrono::milliseconds how_long);
  FrontDoor& front_door() { return *front_door_; }

  std::vector<LoggedRequest> requests() const;
  std::size_t count(const std::string& path) const;
  void clear_log();
  std::optional<Device> device(const std::string& device_id) const;

 private:
  void handle(const httplib::Request& request, httplib::Response& response);
  void answer_ticket(const httplib::Request& request, httplib::Response& response);
  void answer_chat(const httplib::Request& request, httplib::Response& response);
  static ChatReply echo_reply(const std::string& body, std::size_t delta_bytes);
  // Sleeps, but wakes when the double is being destroyed; false then.
  bool wait_unless_stopping(std::chrono::milliseconds how_long);
  bool answer_fault(const Fault& fault, httplib::Response& response);
  // The signed web search and page fetch proxies; false for other requests.
  bool answer_ai_proxy(const httplib::Request& request, httplib::Response& response);
  // The signed request's device, or the reply already written.
  std::optional<Device> verify_signed(const httplib::Request& request,
                                      httplib::Response& response);
  // The configuration, heartbeat, credit, binding and announcement routes; false for others.
  bool answer_platform_services(const httplib::Request& request, httplib::Response& response);

  mutable std::mutex mutex_;
  std::vector<LoggedRequest> log_;
  std::map<std::string, Fault> faults_;
  std::map<std::string, Fault> device_check_faults_;
  std::map<std::string, Device> devices_;
  std::map<std::string, std::string> install_to_device_;
  std::set<std::string> nonces_;
  std::optional<std::string> account_body_;
  std::function<void(const LoggedRequest&)> on_arrival_;
  int next_device_ = 1;
  ConfigReply config_;
  std::string config_public_key_;
  std::string config_secret_key_;
  std::map<std::string, std::string> replies_;
  TicketReply ticket_reply_;
  std::optional<ChatReply> chat_reply_;
  std::deque<ChatReply> chat_script_;
  std::optional<std::size_t> echo_delta_bytes_;
  std::optional<std::chrono::milliseconds> refuse_after_ticket_;
  std::set<std::string> tickets_;
  int next_ticket_ = 1;

  std::mutex stop_mutex_;
  std::condition_variable stop_signal_;
  bool stopping_ = false;

  Transport transport_;
  LoopbackServer server_;
  std::unique_ptr<FrontDoor> front_door_;
};

}  // namespace qv::test
