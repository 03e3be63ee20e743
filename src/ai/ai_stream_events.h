// The one event that reports a streamed AI answer to the interface, "desktop://ai-stream", and
// the record a stream-starting command answers with. Every event carries all thirteen members
// in a fixed order, absent values as null, so the interface can read them without guessing.
// Events are built and emitted from any thread; nothing is kept.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/shell.h"
#include "support/json_enum.h"
#include "support/json_value.h"
#include "support/json_writer.h"
#include "support/result.h"

namespace qv::ai {

inline constexpr std::string_view kAiStreamEventName = "desktop://ai-stream";
// The relay's name, reported as provider and model of every relayed answer.
inline constexpr std::string_view kRelayProviderName = "vendrasi";

enum class AiStreamEventKind { started, delta, delta_thinking, completed, error, tool };

constexpr std::array<JsonEnumVariant<AiStreamEventKind>, 6> describe_enum(
    std::type_identity<AiStreamEventKind>) {
  return {{{"started", AiStreamEventKind::started},
           {"delta", AiStreamEventKind::delta},
           {"delta_thinking", AiStreamEventKind::delta_thinking},
           {"completed", AiStreamEventKind::completed},
           {"error", AiStreamEventKind::error},
           {"tool", AiStreamEventKind::tool}}};
}

enum class AiToolCallState { input_streaming, output_available, output_error };

constexpr std::array<JsonEnumVariant<AiToolCallState>, 3> describe_enum(
    std::type_identity<AiToolCallState>) {
  return {{{"input-streaming", AiToolCallState::input_streaming},
           {"output-available", AiToolCallState::output_available},
           {"output-error", AiToolCallState::output_error}}};
}

struct AiToolCallUpdate {
  std::string tool_call_id;
  std::string tool_name;
  AiToolCallState state = AiToolCallState::input_streaming;
  std::optional<JsonValue> input;
  std::optional<JsonValue> output;
  std::optional<std::string> error_text;
};

struct AiStreamEvent {
  std::string request_id;
  std::string provider{kRelayProviderName};
  std::string model{kRelayProviderName};
  AiStreamEventKind kind = AiStreamEventKind::started;
  std::uint64_t started_at_epoch_ms = 0;
  std::uint64_t emitted_at_epoch_ms = 0;
  std::optional<std::uint64_t> finished_at_epoch_ms;
  std::optional<std::uint32_t> chunk_index;
  std::optional<std::string> delta_text;
  std::optional<std::string> accumulated_text;
  std::optional<std::string> accumulated_thinking;
  std::optional<std::string> error_message;
  std::optional<AiToolCallUpdate> tool_call;
};

void write_json(JsonWriter& out, const AiToolCallUpdate& update);
void write_json(JsonWriter& out, const AiStreamEvent& event);

// The immediate answer of a command that starts a stream.
struct AiStreamStart {
  std::string request_id;
  std::string provider{kRelayProviderName};
  std::string model{kRelayProviderName};
  std::string event_name{kAiStreamEventName};
  std::uint64_t started_at_epoch_ms = 0;
};

void write_json(JsonWriter& out, const AiStreamStart& start);

// Now in milliseconds since the epoch; a clock before the epoch reads as `fallback`, so an event
// never carries a time earlier than its stream's start.
std::uint64_t event_time_or(std::uint64_t fallback);

// The members every kind shares, stamped now; the caller fills those of its kind.
AiStreamEvent new_ai_stream_event(std::string_view request_id, AiStreamEventKind kind,
                                  std::uint64_t started_at_epoch_ms);

void emit_ai_stream_event(platform::Shell& shell, const AiStreamEvent& event);
void emit_ai_stream_error(platform::Shell& shell, std::string_view request_id,
                          std::uint64_t started_at_epoch_ms, std::string_view message);
// Fails without emitting when the clock reads before the epoch.
Status emit_ai_stream_tool_event(platform::Shell& shell, std::string_view request_id,
                                 std::uint64_t started_at_epoch_ms, AiToolCallUpdate update);

}  // namespace qv::ai
