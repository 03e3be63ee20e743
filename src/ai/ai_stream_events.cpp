/*
 * Builds the events of a streamed AI answer, turns them into compact JSON and emits them through
 * the shell under one event name. Error and tool events start from the same basic event, which
 * carries the request id, kind and times, and then add their own fields. The two differ when the
 * clock fails: an error is still sent, with a fallback time, while a tool event is not.
 */
#include "ai/ai_stream_events.h"

#include "support/clock.h"

namespace qv::ai {

void write_json(JsonWriter& out, const AiToolCallUpdate& update) {
  JsonObjectWriter object(out);
  object.member("toolCallId", update.tool_call_id);
  object.member("toolName", update.tool_name);
  object.member("state", update.state);
  object.member("input", update.input);
  object.member("output", update.output);
  object.member("errorText", update.error_text);
}

// These member names are what the listeners of the event read, so renaming one changes the wire
// format even though the C++ field stays the same.
void write_json(JsonWriter& out, const AiStreamEvent& event) {
  JsonObjectWriter object(out);
  object.member("requestId", event.request_id);
  object.member("provider", event.provider);
  object.member("model", event.model);
  object.member("kind", event.kind);
  object.member("startedAtEpochMs", event.started_at_epoch_ms);
  object.member("emittedAtEpochMs", event.emitted_at_epoch_ms);
  object.member("finishedAtEpochMs", event.finished_at_epoch_ms);
  object.member("chunkIndex", event.chunk_index);
  object.member("deltaText", event.delta_text);
  object.member("accumulatedText", event.accumulated_text);
  object.member("accumulatedThinking", event.accumulated_thinking);
  object.member("errorMessage", event.error_message);
  object.member("toolCall", event.tool_call);
}

void write_json(JsonWriter& out, const AiStreamStart& start) {
  JsonObjectWriter object(out);
  object.member("requestId", start.request_id);
  object.member("provider", start.provider);
  object.member("model", start.model);
  object.member("eventName", start.event_name);
  object.member("startedAtEpochMs", start.started_at_epoch_ms);
}

// Never fails: when the clock cannot be read, the caller's fallback is returned. With a start time
// of 1000 as fallback, the event then claims to be emitted at 1000, not at 0.
std::uint64_t event_time_or(std::uint64_t fallback) {
  const Result<std::int64_t> now = now_epoch_ms();
  return now ? static_cast<std::uint64_t>(*now) : fallback;
}

AiStreamEvent new_ai_stream_event(std::string_view request_id, AiStreamEventKind kind,
                                  std::uint64_t started_at_epoch_ms) {
  AiStreamEvent event;
  event.request_id = std::string(request_id);
  event.kind = kind;
  event.started_at_epoch_ms = started_at_epoch_ms;
  event.emitted_at_epoch_ms = event_time_or(started_at_epoch_ms);
  return event;
}

void emit_ai_stream_event(platform::Shell& shell, const AiStreamEvent& event) {
  shell.emit(std::string(kAiStreamEventName), write_compact_json(event));
}

void emit_ai_stream_error(platform::Shell& shell, std::string_view request_id,
                          std::uint64_t started_at_epoch_ms, std::string_view message) {
  AiStreamEvent event = new_ai_stream_event(request_id, AiStreamEventKind::error,
                                            started_at_epoch_ms);
  // The clock is read a second time here, so the finish time can differ slightly from the emit
  // time set just before.
  event.finished_at_epoch_ms = event_time_or(started_at_epoch_ms);
  event.error_message = std::string(message);
  emit_ai_stream_event(shell, event);
}

Status emit_ai_stream_tool_event(platform::Shell& shell, std::string_view request_id,
                                 std::uint64_t started_at_epoch_ms, AiToolCallUpdate update) {
  // Read before the event is built, so a clock failure returns to the caller with nothing emitted.
  const std::int64_t now = QV_TRY(now_epoch_ms());
  AiStreamEvent event = new_ai_stream_event(request_id, AiStreamEventKind::tool,
                                            started_at_epoch_ms);
  // Replaces the time set by new_ai_stream_event, which may be the fallback, with the reading that
  // is known to have succeeded.
  event.emitted_at_epoch_ms = static_cast<std::uint64_t>(now);
  event.tool_call = std::move(update);
  emit_ai_stream_event(shell, event);
  return {};
}

}  // namespace qv::ai
