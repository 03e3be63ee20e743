// What every reader of a relay stream shares: the record a payload carries, the relay's request
// id, and the fixed failure messages (error events, broken streams, finish reasons).
#pragma once

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ai/ai_messages.h"
#include "support/http_client.h"
#include "support/json_value.h"

namespace qv::ai {

inline constexpr std::string_view kRelayNormalFinishReasons[] = {"stop", "end_turn",
                                                                 "stop_sequence", "STOP"};

// The members of one payload that the readers use; whether it is an error event is
// `relay_event_error`'s question.
struct RelayStreamEvent {
  std::optional<std::string> delta;
  std::optional<JsonValue> tool_call;
  bool done = false;
  std::optional<std::string> finish_reason;
};

RelayStreamEvent read_relay_stream_event(const JsonValue& event);

// The x-request-id header when it is exactly 26 ASCII letters and digits.
std::optional<std::string> relay_request_id(const http::ResponseHead& head);

std::string with_request_id_suffix(std::string_view message,
                                   const std::optional<std::string>& request_id);

// The labelled failure text of an error event, or nothing when the event is no error event.
std::optional<std::string> relay_event_error(const JsonValue& event,
                                             const std::optional<std::string>& request_id);

// The labelled message of a stream that broke (`early_end` false) or ended before its final
// event. For "jobs.parse" it also writes one "[platform-ai] stage=stream" line to standard error.
std::string relay_transport_error(std::string_view scope,
                                  const std::optional<std::string>& request_id,
                                  std::chrono::steady_clock::time_point started, bool early_end);

// Nothing when the answer finished normally with text; else the (unlabelled) message.
std::optional<std::string> finish_reason_error(std::string_view answer,
                                               const std::optional<std::string>& finish_reason,
                                               std::span<const std::string_view> normal_reasons);

}  // namespace qv::ai
