// One round trip to the AI relay: submit a chat request, then read its event stream until the
// final event, the end of the body, a failure or a cancel. What every streamed reader shares
// lives here (the cancellation points, the bounds of an answer, payloads that are not JSON,
// error events, broken transfers); what a reader does with the text is its own handler's.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ai/ai_messages.h"
#include "ai/relay_stream.h"
#include "entitlement/relay_submission.h"
#include "support/result.h"

namespace qv::ai {

// The submission, a parameter so that tests can script the relay's answer, and the bounds of
// one answer.
using RelaySubmission = std::function<entitlement::PlatformResult<entitlement::RelayBodyOutcome>(
    const entitlement::RelayChatRequest&, const entitlement::RelayAnswerReader&)>;

struct RelayAccess {
  RelaySubmission submit;
  entitlement::RelayStreamLimits limits;
};

struct RelayRound {
  std::optional<std::string> request_id;
  // When the answer arrived; the elapsed time of a broken stream's diagnostic line.
  std::chrono::steady_clock::time_point started;
  // Whether the final event was read, and the finish reason it named.
  bool done = false;
  std::optional<std::string> finish_reason;
};

struct RelayRoundHooks {
  // Asked before the request goes out, as each piece of the body arrives and while the relay
  // is silent; true ends the round with "cancelled-by-user".
  std::function<bool()> cancelled;
  // Every event of the answer that is no error event, the final one included, in order.
  std::function<void(const RelayStreamEvent&, const RelayRound&)> on_event;
};

// The round, once its body ended cleanly or its final event was read; else the failure text
// the user sees (the relay's own message, a labelled stream message, or the cancel).
Result<RelayRound> run_relay_round(const RelayAccess& relay,
                                   const entitlement::RelayChatRequest& request,
                                   const RelayRoundHooks& hooks);

}  // namespace qv::ai
