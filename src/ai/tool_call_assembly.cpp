/*
 * Turns the streamed pieces of tool calls into finished calls and back into the JSON that echoes
 * them. Each event's piece goes through read_tool_call_delta and accumulate_tool_call_delta, which
 * merges it into the entry for its index. After the round's last piece, finalize_tool_calls
 * consumes the entries and parses their arguments, and build_assistant_tool_calls writes the
 * result out for the next request.
 */
#include "ai/tool_call_assembly.h"

#include <utility>

#include "ai/ai_messages.h"
#include "ai/relay_text_bytes.h"
#include "support/display_path.h"
#include "support/ids.h"
#include "support/json_reader.h"
#include "support/json_writer.h"
#include "support/unicode_trim.h"

namespace qv::ai {
namespace {

// A missing member, a null and a value of another type all read as absent, so a piece with an odd
// "id" or "name" is still used for its other parts.
std::optional<std::string> string_member(const JsonValue& object, const char* name) {
  const auto member = object.find(name);
  if (member == object.end() || !member->is_string()) return std::nullopt;
  return member->get<std::string>();
}

bool is_blank(const std::optional<std::string>& text) {
  return !text || support::trim_unicode_whitespace(*text).empty();
}

}  // namespace

std::optional<ToolCallDelta> read_tool_call_delta(const JsonValue& tool_call) {
  if (!tool_call.is_object()) return std::nullopt;
  const auto index = tool_call.find("index");
  if (index == tool_call.end()) return std::nullopt;
  ToolCallDelta delta;
  if (index->is_number_unsigned()) {
    delta.index = index->get<std::uint64_t>();
  } else if (index->is_number_integer() && index->get<std::int64_t>() == 0) {
    delta.index = 0;  // "-0" is an integer literal too
  } else {
    return std::nullopt;
  }
  delta.id = string_member(tool_call, "id");
  delta.name = string_member(tool_call, "name");
  if (delta.id) delta.id = utf8_lossy(relay_piece_bytes(*delta.id));
  if (delta.name) delta.name = utf8_lossy(relay_piece_bytes(*delta.name));
  // The arguments are kept as bytes: a piece may end inside a character the next one completes.
  delta.arguments = string_member(tool_call, "arguments");
  if (delta.arguments) delta.arguments = relay_piece_bytes(*delta.arguments);
  // An empty fragment is dropped here to keep the rule that arguments are never empty when
  // present.
  if (delta.arguments && delta.arguments->empty()) delta.arguments.reset();
  return delta;
}

// A later id or name replaces the earlier one, while arguments are appended in arrival order: the
// pieces {"a" and :1} under one index become {"a":1}.
void accumulate_tool_call_delta(ToolCallAccumulators& calls, ToolCallDelta delta) {
  ToolCallAccumulator& call = calls[delta.index];
  if (delta.id) call.id = std::move(delta.id);
  if (delta.name) call.name = std::move(delta.name);
  if (delta.arguments) call.arguments += *delta.arguments;
}

Result<ParsedToolCall> parse_tool_call_arguments(ToolCallAccumulator call) {
  if (is_blank(call.name)) return failure(std::string(kToolCallNoNameMessage));
  ParsedToolCall parsed;
  // The blank test also covers an absent id, so the dereference only happens when there is one.
  // Trimming serves the test alone; a usable id keeps its own white space.
  parsed.id = is_blank(call.id) ? new_uuid_v4() : std::move(*call.id);
  parsed.name = std::move(*call.name);
  if (support::trim_unicode_whitespace(call.arguments).empty()) {
    parsed.arguments = JsonValue::object();
    return parsed;
  }
  // Decoding waits until all fragments are joined, because a character split between two of them
  // is only complete now.
  const std::optional<std::string> text = decode_assembled_text(call.arguments);
  if (!text) {
    return failure(fill_message(kToolArgumentsUnreadableMessage,
                                {{"tool", parsed.name}, {"cause", kToolArgumentsNotTextMessage}}));
  }
  Result<JsonValue> arguments = parse_json_text(*text);
  if (!arguments) {
    return failure(fill_message(kToolArgumentsUnreadableMessage,
                                {{"tool", parsed.name}, {"cause", arguments.error()}}));
  }
  parsed.arguments = std::move(*arguments);
  return parsed;
}

Result<std::vector<ParsedToolCall>> finalize_tool_calls(ToolCallAccumulators calls) {
  std::vector<ParsedToolCall> finished;
  finished.reserve(calls.size());
  for (auto& entry : calls) {
    // One failing call ends the whole round here, and the calls already parsed are discarded with
    // it.
    ParsedToolCall call = QV_TRY(parse_tool_call_arguments(std::move(entry.second)));
    finished.push_back(std::move(call));
  }
  return finished;
}

JsonValue build_assistant_tool_calls(const std::vector<ParsedToolCall>& calls) {
  JsonValue echoed = JsonValue::array();
  for (const ParsedToolCall& call : calls) {
    JsonValue function = JsonValue::object();
    // The arguments go out as a string holding JSON text, not as a nested object: an object with a
    // = 1 is sent as "{\"a\":1}".
    function["arguments"] = write_compact_json(call.arguments);
    function["name"] = call.name;
    JsonValue object = JsonValue::object();
    object["function"] = std::move(function);
    object["id"] = call.id;
    object["type"] = "function";
    echoed.push_back(std::move(object));
  }
  return echoed;
}

}  // namespace qv::ai
