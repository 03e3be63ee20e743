// The relay submission of AI answers: the device identity, a one-time ticket, the signed chat
// request (resent once, byte for byte, only where the ticket allows it), one endpoint report,
// and the 2xx answer handed to a reader piece by piece as it arrives. The streamed prompts and
// the jobs feature's JSON runs share it; each brings its own reader of the event stream.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "entitlement/platform_error.h"
#include "support/http_client.h"
#include "support/json_value.h"

namespace qv::entitlement {

struct RelayChatRequest {
  std::string scope;
  // Already masked by the caller; sent as they are.
  std::vector<JsonValue> messages;
  std::optional<std::string> model;
  std::optional<std::uint32_t> max_tokens;
  std::optional<JsonValue> tools;
  std::optional<std::string> tool_choice;
};

enum class RelayChunkVerdict { keep_reading, stop };

// The reader of a 2xx answer. `on_answer` runs once with the answer's head before any chunk;
// `on_chunk` runs for each piece of the body in order; `should_stop` is asked between pieces
// and, while the relay is silent, at least every 100 ms, so a cancel ends a silent transfer.
struct RelayAnswerReader {
  std::function<void(const http::ResponseHead&)> on_answer;
  std::function<RelayChunkVerdict(std::string_view chunk)> on_chunk;
  std::function<bool()> should_stop;
};

enum class RelayBodyEnd {
  complete,  // the relay ended the body cleanly
  stopped,   // the reader asked to stop (final event, cancel, a limit of its own)
  broken,    // the transfer failed, or a limit of the transfer ran out
};

struct RelayBodyOutcome {
  RelayBodyEnd end = RelayBodyEnd::complete;
  // For a broken body: the transport's own text (never shown to the user as is).
  std::string error_text;
  bool timed_out = false;
};

// The bounds of one streamed answer. The transfer ends as broken after `silence` without a
// byte or `round` in all; readers end the stream at a block over `max_block_bytes` or an
// answer over `max_answer_bytes`.
struct RelayStreamLimits {
  std::chrono::milliseconds silence{60'000};
  std::chrono::milliseconds round{15 * 60'000};
  std::size_t max_block_bytes = std::size_t{1} << 20;
  std::size_t max_answer_bytes = std::size_t{8} << 20;
};

RelayStreamLimits relay_stream_limits();
// Tests lower the bounds so a silent or endless relay ends in milliseconds.
void set_relay_stream_limits_for_testing(const RelayStreamLimits& limits);

// Submits the request and, once a 2xx answer arrives, feeds its body to the reader until the
// body ends, the reader stops it or it breaks. A failure before a 2xx answer (identity, ticket,
// request, send, a non-2xx reply) is the PlatformError whose message the user sees. A stop
// asked for while the request is still waiting for its answer ends it as `stopped`, with
// `on_answer` never called and no endpoint outcome counted.
PlatformResult<RelayBodyOutcome> run_platform_ai_stream(const RelayChatRequest& request,
                                                        const RelayAnswerReader& reader);

}  // namespace qv::entitlement
