/*
 * Submits one chat request to the platform's AI relay and feeds the streamed answer to a reader.
 * The steps depend on each other: the device identity is needed for the ticket, the ticket goes
 * into the signed chat request, and that request is sent at most twice. Transfer callbacks record
 * in one ChatExchange whether a head arrived and what it said, and run_platform_ai_stream reads
 * that record to choose between an error and an outcome. Once a 2xx head has come, an interrupted
 * stream is an outcome, because the reader may already hold part of it.
 */
#include "entitlement/relay_submission.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <mutex>
#include <thread>

#include "entitlement/identity_loading.h"
#include "entitlement/platform_clients.h"
#include "entitlement/remote_endpoint.h"
#include "entitlement/signed_request.h"
#include "support/json_writer.h"
#include "support/unicode_trim.h"

namespace qv::entitlement {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A resend must still find the ticket valid after the pause and a whole connect time-out.
constexpr auto kRetryNeedsMoreThan = 15s + 250ms;
// Checked anew after the pause, which can take longer than its nominal 250 ms.
constexpr auto kResendNeedsMoreThan = 15s;
constexpr auto kRetryPause = 250ms;
constexpr auto kStopPollInterval = 50ms;
// Enough of a refusal's body for its detail or its first 200 characters.
constexpr std::size_t kMaxRefusalBodyBytes = 64 * 1024;

std::mutex limits_mutex;
RelayStreamLimits current_limits;

// Without a deadline the ticket is still used, but the chat is not resent.
struct Ticket {
  std::string text;
  std::optional<Clock::time_point> deadline;
};

// Gives no deadline when expiresIn is absent, not an integer, negative or too large to add to
// base. With 60 it is base plus 60 s; with -1 or "60" there is none.
std::optional<Clock::time_point> ticket_deadline(const JsonValue& reply, Clock::time_point base) {
  const auto expires = reply.find("expiresIn");
  if (expires == reply.end() || !expires->is_number_integer()) return std::nullopt;
  // The unsigned test comes first so that a value above the signed range is not read as negative.
  if (!expires->is_number_unsigned() && expires->get<std::int64_t>() < 0) return std::nullopt;
  const auto seconds = expires->get<std::uint64_t>();
  const auto room =
      std::chrono::duration_cast<std::chrono::seconds>(Clock::time_point::max() - base);
  if (seconds > static_cast<std::uint64_t>(room.count())) return std::nullopt;
  return base + std::chrono::seconds(seconds);
}

PlatformResult<Ticket> request_ticket(const SharedVerifiedDevice& device) {
  const auto ticket_start = Clock::now();
  // Taken before the request goes out, so the deadline errs early by the time of the round trip
  // rather than late.
  const auto deadline_base = Clock::now();
  const auto failed = [&](PlatformError error) {
    return std::unexpected(map_platform_network_error(std::move(error), "ticket", ticket_start));
  };
  PlatformRequest request;
  request.device = device;
  request.client = platform_http_client();
  request.method = "POST";
  request.path = "/v1/ticket";
  auto reply = send_platform_request(request);
  if (!reply) return failed(std::move(reply).error());
  auto value = read_platform_json(*reply);
  if (!value) return failed(std::move(value).error());
  const auto ticket = value->is_object() ? value->find("ticket") : value->end();
  if (!value->is_object() || ticket == value->end() || !ticket->is_string()) {
    return failed(platform_error("bad_response", kMissingTicketMessage));
  }
  return Ticket{ticket->get<std::string>(), ticket_deadline(*value, deadline_base)};
}

// Leaves out options that are unset, and a model or tool choice of white space only. The model is
// sent trimmed; the tool choice is sent as given.
std::string chat_body(const RelayChatRequest& request) {
  JsonValue body = JsonValue::object();
  if (request.max_tokens) body["maxTokens"] = *request.max_tokens;
  body["messages"] = JsonValue::array();
  for (const JsonValue& message : request.messages) body["messages"].push_back(message);
  if (request.model) {
    const std::string_view model = support::trim_unicode_whitespace(*request.model);
    if (!model.empty()) body["model"] = std::string(model);
  }
  body["scope"] = request.scope;
  if (request.tool_choice && !support::trim_unicode_whitespace(*request.tool_choice).empty()) {
    body["toolChoice"] = *request.tool_choice;
  }
  if (request.tools) body["tools"] = *request.tools;
  // The writer orders every object's members by name, the order the relay's body has.
  return write_compact_json(body);
}

// What the transfer's callbacks learn, shared by the first send and its resend.
struct ChatExchange {
  const RelayAnswerReader* reader = nullptr;
  bool answered = false;
  http::ResponseHead head;
  std::string refusal_body;
  bool reader_stopped = false;

  bool accepted() const { return head.status >= 200 && head.status <= 299; }
  bool stop_asked() const { return reader->should_stop && reader->should_stop(); }
};

// The callbacks keep a reference to state, and state points to the reader, so both must live until
// the last exchange ends. A copy of the request writes to the same state.
void attach_reader(http::Request& request, ChatExchange& state, const RelayStreamLimits& limits) {
  request.fresh_connection = true;
  request.silence_timeout = limits.silence;
  request.total_timeout = limits.round;
  request.on_response_head = [&state](const http::ResponseHead& head) -> Status {
    state.answered = true;
    state.head = head;
    // Any answer is the final outcome of the submission: nothing is sent again after it.
    report_endpoint_outcome(true);
    if (state.accepted() && state.reader->on_answer) state.reader->on_answer(head);
    return {};
  };
  request.on_body_chunk = [&state](std::string_view chunk) -> Status {
    if (!state.accepted()) {
      // The stored size never passes the cap, so the subtraction cannot wrap. With 65000 bytes
      // kept, a chunk of 1000 adds 536 and later ones add nothing, while the transfer goes on.
      const std::size_t room = kMaxRefusalBodyBytes - state.refusal_body.size();
      state.refusal_body.append(chunk.substr(0, std::min(room, chunk.size())));
      return {};
    }
    // The stop is asked about first, so a chunk that comes after it is not handed over.
    if (state.stop_asked() ||
        (state.reader->on_chunk && state.reader->on_chunk(chunk) == RelayChunkVerdict::stop)) {
      // Remembered here because the failure returned below would otherwise look like a broken
      // transfer.
      state.reader_stopped = true;
      return failure("the reader stopped the answer");
    }
    return {};
  };
  if (state.reader->should_stop) request.should_stop = state.reader->should_stop;
}

// The pause before a resend; false when the reader asked to stop meanwhile.
bool pause_unless_stopped(const ChatExchange& state) {
  const auto until = Clock::now() + kRetryPause;
  // Sleeps in steps of about 50 ms, so a stop is noticed before the whole pause is over.
  while (Clock::now() < until) {
    if (state.stop_asked()) return false;
    std::this_thread::sleep_for(std::min<Clock::duration>(kStopPollInterval, until - Clock::now()));
  }
  return !state.stop_asked();
}

Clock::duration time_left(Clock::time_point deadline) {
  return std::max<Clock::duration>(deadline - Clock::now(), Clock::duration::zero());
}

}  // namespace

RelayStreamLimits relay_stream_limits() {
  std::lock_guard lock(limits_mutex);
  return current_limits;
}

void set_relay_stream_limits_for_testing(const RelayStreamLimits& limits) {
  std::lock_guard lock(limits_mutex);
  current_limits = limits;
}

PlatformResult<RelayBodyOutcome> run_platform_ai_stream(const RelayChatRequest& request,
                                                        const RelayAnswerReader& reader) {
  const auto relay_start = Clock::now();
  auto identity = load_platform_identity(std::nullopt, false);
  if (!identity) {
    return std::unexpected(
        map_platform_network_error(std::move(identity).error(), "session", relay_start));
  }
  auto ticket = request_ticket(identity->verified);
  if (!ticket) return std::unexpected(std::move(ticket).error());

  PlatformRequest chat;
  chat.device = identity->verified;
  chat.client = platform_stream_client();
  chat.method = "POST";
  chat.path = "/v1/ai/chat";
  chat.body = chat_body(request);
  chat.headers = {{"X-Ticket", ticket->text}, {"Accept", "text/event-stream"}};
  auto built = build_signed_platform_request(chat);
  if (!built) return std::unexpected(std::move(built).error());

  ChatExchange state{.reader = &reader};
  attach_reader(*built, state, relay_stream_limits());
  const bool may_resend = request.scope == "jobs.parse" && ticket->deadline.has_value();
  const auto send_start = Clock::now();
  // The resend is this very request again: same nonce, timestamp, signature and ticket.
  std::optional<http::Request> copy;
  // Copied after attach_reader so that the callbacks come along.
  if (may_resend) copy = *built;
  auto outcome = http::exchange(*built);
  // Over 15.25 s must remain: with a deadline 20 s away at the start, a refused connection after 2
  // s leaves 18 s and is retried, one after 5 s leaves 15 s and is not.
  if (!outcome && !state.answered && copy && !outcome.error().stopped &&
      is_retryable_connect_error(outcome.error()) &&
      time_left(*ticket->deadline) > kRetryNeedsMoreThan) {
    write_diagnostic_line(fmt::format("[platform-ai] stage=connect result=retry elapsed_ms={}",
                                      elapsed_ms_since(send_start)));
    if (!pause_unless_stopped(state)) return RelayBodyOutcome{.end = RelayBodyEnd::stopped};
    // With too little time left the first failure stays in outcome and is reported below.
    if (time_left(*ticket->deadline) > kResendNeedsMoreThan) outcome = http::exchange(*copy);
  }

  if (!state.answered && !outcome) {
    // A stop asked for before any answer is the reader's choice, not a failure of the relay.
    if (outcome.error().stopped) return RelayBodyOutcome{.end = RelayBodyEnd::stopped};
    // Reported after any resend, so two failed sends count as one failure.
    report_endpoint_outcome(false);
    return std::unexpected(map_ai_submit_error(outcome.error(), send_start));
  }
  if (!state.accepted()) {
    // A refusal whose body broke off is still judged by its status; body_error marks the text as
    // unusable.
    PlatformReply refusal{state.head.status, state.head.headers, state.refusal_body,
                          outcome ? std::nullopt : std::optional(outcome.error().text)};
    PlatformError error = platform_http_error(refusal);
    if (error.code == "nonce_reused") error.message = kNonceReusedMessage;
    return std::unexpected(std::move(error));
  }
  if (outcome) return RelayBodyOutcome{.end = RelayBodyEnd::complete};
  // reader_stopped covers a stop raised while handling a chunk; the error's own flag covers one
  // the transfer noticed itself.
  if (state.reader_stopped || outcome.error().stopped) {
    return RelayBodyOutcome{.end = RelayBodyEnd::stopped};
  }
  return RelayBodyOutcome{.end = RelayBodyEnd::broken,
                          .error_text = outcome.error().text,
                          .timed_out = outcome.error().timed_out};
}

}  // namespace qv::entitlement
