// Assembling the tool calls a model streams in pieces: each piece names the call's index and
// carries part of it; the pieces of one round are merged by index and finished once the
// round's final event has been read.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/json_value.h"
#include "support/result.h"

namespace qv::ai {

struct ToolCallDelta {
  std::uint64_t index = 0;
  std::optional<std::string> id;
  std::optional<std::string> name;
  // A fragment of the arguments' JSON text; never empty when present.
  std::optional<std::string> arguments;
};

struct ToolCallAccumulator {
  std::optional<std::string> id;
  std::optional<std::string> name;
  std::string arguments;
};

// By index, ascending; one per model round.
using ToolCallAccumulators = std::map<std::uint64_t, ToolCallAccumulator>;

struct ParsedToolCall {
  std::string id;
  std::string name;
  JsonValue arguments;
};

// The piece in an event's "toolCall" member, or nothing when it has no non-negative integer
// "index".
std::optional<ToolCallDelta> read_tool_call_delta(const JsonValue& tool_call);

void accumulate_tool_call_delta(ToolCallAccumulators& calls, ToolCallDelta delta);

// One call finished: a fresh UUID when no id came, blank arguments as {}.
Result<ParsedToolCall> parse_tool_call_arguments(ToolCallAccumulator call);

// Every call in index order, or the first call's failure.
Result<std::vector<ParsedToolCall>> finalize_tool_calls(ToolCallAccumulators calls);

// The calls as the assistant message echoes them back to the model.
JsonValue build_assistant_tool_calls(const std::vector<ParsedToolCall>& calls);

}  // namespace qv::ai
