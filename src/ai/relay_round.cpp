/*
 * Drives one submission and turns its body, chunk by chunk, into events for the caller's hooks.
 * Bytes go from read_chunk through the SSE splitter to read_blocks and read_block, which parses a
 * payload, turns away error events, joins the delta and calls on_event. One RoundReader holds the
 * state of the round, so it serves a single answer. A failure recorded on the way outranks how the
 * body ended, so finish looks at it first.
 */
#include "ai/relay_round.h"

#include <utility>

#include "ai/relay_text_bytes.h"
#include "ai/sse_framing.h"

namespace qv::ai {
namespace {

using entitlement::RelayBodyEnd;
using entitlement::RelayChunkVerdict;

// The reading state of one answer. The submission calls back into it; a failure is kept here
// and the transfer stopped, since the callbacks cannot return one.
struct RoundReader {
  const RelayAccess& relay;
  const entitlement::RelayChatRequest& request;
  const RelayRoundHooks& hooks;
  RelayRound round;
  SsePendingBuffer pending;
  RelayTextJoin text;
  std::size_t received = 0;
  std::optional<std::string> failure;

  std::string broken_stream(bool early_end) const {
    return relay_transport_error(request.scope, round.request_id, round.started, early_end);
  }

  RelayChunkVerdict fail(std::string message) {
    failure = std::move(message);
    return RelayChunkVerdict::stop;
  }

  RelayChunkVerdict read_block(const std::string& block) {
    const std::optional<std::string> data = sse_event_data(block);
    if (!data) return RelayChunkVerdict::keep_reading;
    const Result<JsonValue> event = parse_relay_payload(*data);
    if (!event) return fail(with_request_id_suffix(kRelayEndedEarlyMessage, round.request_id));
    // Checked before the event is read, so on_event gets no error event, even one that also
    // carries a delta.
    if (std::optional<std::string> error = relay_event_error(*event, round.request_id)) {
      return fail(std::move(*error));
    }
    RelayStreamEvent read = read_relay_stream_event(*event);
    // The hook sees joined text: a delta that ends inside a character arrives shortened, possibly
    // empty, and the held bytes lead the next one.
    if (read.delta) read.delta = join_relay_text(text, *read.delta);
    hooks.on_event(read, round);
    if (!read.done) return RelayChunkVerdict::keep_reading;
    // The final event: whatever follows it in the body is not read.
    round.done = true;
    round.finish_reason = read.finish_reason;
    return RelayChunkVerdict::stop;
  }

  RelayChunkVerdict read_blocks(const SseBlocks& blocks) {
    // Blocks are read before the error is looked at, so a final event among them ends the round
    // well even when blocks.error is set.
    for (const std::string& block : blocks.blocks) {
      if (read_block(block) == RelayChunkVerdict::stop) return RelayChunkVerdict::stop;
    }
    // A block past the bound ends the stream as a broken transfer would.
    if (blocks.error) return fail(broken_stream(false));
    return RelayChunkVerdict::keep_reading;
  }

  RelayChunkVerdict read_chunk(std::string_view chunk) {
    if (hooks.cancelled()) return fail(std::string(kCancelledByUserMessage));
    received += chunk.size();
    // Counts raw body bytes, framing included, across the chunks; exactly the maximum still
    // passes.
    if (received > relay.limits.max_answer_bytes) return fail(broken_stream(false));
    return read_blocks(split_sse_events(pending, chunk, {relay.limits.max_block_bytes}));
  }

  Result<RelayRound> finish(const entitlement::RelayBodyOutcome& outcome) {
    if (failure) return qv::failure(std::move(*failure));
    switch (outcome.end) {
      case RelayBodyEnd::stopped:
        // With no failure and no final event, the stop came from should_stop seeing a cancel.
        if (!round.done) return qv::failure(std::string(kCancelledByUserMessage));
        break;
      case RelayBodyEnd::broken:
        if (hooks.cancelled()) return qv::failure(std::string(kCancelledByUserMessage));
        return qv::failure(broken_stream(false));
      case RelayBodyEnd::complete:
        // A relay may end its body right after the last event, without the blank line.
        read_blocks(finish_sse_events(pending, {relay.limits.max_block_bytes}));
        // The verdict above is dropped because the body is already over; a failure in the last
        // block shows up here. Without a final event the round still succeeds, with done false and
        // no finish reason, for the caller to judge.
        if (failure) return qv::failure(std::move(*failure));
        break;
    }
    return std::move(round);
  }
};

}  // namespace

Result<RelayRound> run_relay_round(const RelayAccess& relay,
                                   const entitlement::RelayChatRequest& request,
                                   const RelayRoundHooks& hooks) {
  if (hooks.cancelled()) return failure(std::string(kCancelledByUserMessage));
  RoundReader reader{.relay = relay, .request = request, .hooks = hooks, .round = {}};
  // A first value, in case the transfer breaks before on_answer sets the arrival time.
  reader.round.started = std::chrono::steady_clock::now();
  const entitlement::RelayAnswerReader callbacks{
      .on_answer =
          [&reader](const http::ResponseHead& head) {
            reader.round.request_id = relay_request_id(head);
            reader.round.started = std::chrono::steady_clock::now();
          },
      .on_chunk = [&reader](std::string_view chunk) { return reader.read_chunk(chunk); },
      .should_stop = [&reader] { return reader.failure.has_value() || reader.hooks.cancelled(); },
  };
  const auto outcome = relay.submit(request, callbacks);
  if (!outcome) return failure(outcome.error().message);
  return reader.finish(*outcome);
}

}  // namespace qv::ai
