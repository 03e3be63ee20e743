/*
 * Turns parsed relay payloads, response headers and finish reasons into plain records and the
 * messages a user sees. The functions keep no state: the request id taken from the headers is
 * passed back in to label later errors, while finish_reason_error returns its text unlabelled.
 * Reading an event does not report an error member, so a reader has to ask relay_event_error as
 * well.
 */
#include "ai/relay_stream.h"

#include <algorithm>
#include <cstdint>
#include <fmt/format.h>
#include <iostream>

#include "support/unicode_trim.h"

namespace qv::ai {
namespace {

bool is_ascii_alphanumeric(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool is_listed(std::string_view reason, std::span<const std::string_view> reasons) {
  return std::ranges::find(reasons, reason) != reasons.end();
}

}  // namespace

// A member of the wrong type counts as absent: {"delta":"Hi","done":"true"} gives the delta "Hi"
// but leaves done false, since the string is no boolean. A payload that is no object gives an
// empty record.
RelayStreamEvent read_relay_stream_event(const JsonValue& event) {
  RelayStreamEvent read;
  if (!event.is_object()) return read;
  if (const auto delta = event.find("delta"); delta != event.end() && delta->is_string()) {
    read.delta = delta->get<std::string>();
  }
  if (const auto call = event.find("toolCall"); call != event.end() && call->is_object()) {
    read.tool_call = *call;
  }
  if (const auto done = event.find("done"); done != event.end() && done->is_boolean()) {
    read.done = done->get<bool>();
  }
  if (const auto reason = event.find("finishReason");
      reason != event.end() && reason->is_string()) {
    read.finish_reason = reason->get<std::string>();
  }
  return read;
}

std::optional<std::string> relay_request_id(const http::ResponseHead& head) {
  std::optional<std::string> id = head.header("x-request-id");
  // Anything else counts as no id, so header text of another shape does not reach a message or the
  // log line.
  if (!id || id->size() != 26 || !std::ranges::all_of(*id, is_ascii_alphanumeric)) {
    return std::nullopt;
  }
  return id;
}

std::string with_request_id_suffix(std::string_view message,
                                   const std::optional<std::string>& request_id) {
  if (!request_id) return std::string(message);
  return fill_message(kWithRequestIdMessage, {{"message", message}, {"id", *request_id}});
}

std::optional<std::string> relay_event_error(const JsonValue& event,
                                             const std::optional<std::string>& request_id) {
  if (!event.is_object()) return std::nullopt;
  const auto error = event.find("error");
  // A null error is no error; other values are, even false or an empty string, and get the general
  // text unless they are an object with a string message.
  if (error == event.end() || error->is_null()) return std::nullopt;
  std::string_view text = kRelayUnavailableMessage;
  if (error->is_object()) {
    if (const auto message = error->find("message");
        message != error->end() && message->is_string()) {
      // Borrows the text inside event, which stays alive until the return below has built its own
      // string.
      text = message->get_ref<const std::string&>();
    }
  }
  return with_request_id_suffix(text, request_id);
}

std::string relay_transport_error(std::string_view scope,
                                  const std::optional<std::string>& request_id,
                                  std::chrono::steady_clock::time_point started, bool early_end) {
  // For "jobs.parse", early_end changes the logged result but not the message, which is the same
  // in both cases.
  if (scope != "jobs.parse") {
    return with_request_id_suffix(early_end ? kRelayEndedEarlyMessage : kRelayNetworkBrokenMessage,
                                  request_id);
  }
  // Clamped to zero before the cast below, since a negative count would turn into a huge unsigned
  // number.
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - started);
  // One write of the whole line, so that lines of streams ending at once never interleave.
  std::cerr << fmt::format("[platform-ai] stage=stream result={} elapsed_ms={} request_id={}\n",
                           early_end ? "early_eof" : "transport_error",
                           static_cast<std::uint64_t>(std::max<std::int64_t>(elapsed.count(), 0)),
                           request_id.value_or("unavailable"))
            << std::flush;
  return with_request_id_suffix(kJobsParseBrokenMessage, request_id);
}

std::optional<std::string> finish_reason_error(std::string_view answer,
                                               const std::optional<std::string>& finish_reason,
                                               std::span<const std::string_view> normal_reasons) {
  static constexpr std::string_view length_reasons[] = {"length", "max_tokens", "MAX_TOKENS"};
  static constexpr std::string_view refusal_reasons[] = {
      "refusal", "content_filter", "SAFETY", "RECITATION", "BLOCKLIST", "PROHIBITED_CONTENT",
      "SPII"};
  if (!finish_reason) return std::string(kRelayEndedEarlyMessage);
  // The reason is judged before the text, so a long answer cut off by "length" still fails.
  if (is_listed(*finish_reason, length_reasons)) return std::string(kRelayLengthLimitMessage);
  if (is_listed(*finish_reason, refusal_reasons)) return std::string(kRelayRefusedMessage);
  // The caller chooses which reasons are normal; with one of them, an answer of nothing but
  // whitespace is reported as having no text.
  if (is_listed(*finish_reason, normal_reasons)) {
    if (support::trim_unicode_whitespace(answer).empty()) return std::string(kRelayNoTextMessage);
    return std::nullopt;
  }
  // A reason on none of the lists is handled like a missing one.
  return std::string(kRelayEndedEarlyMessage);
}

}  // namespace qv::ai
