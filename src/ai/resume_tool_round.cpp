/*
 * Runs the tool calls of one model round in order and records what came of them. For each call the
 * real values are restored, a start event is sent, the edit is executed, and an end event and a
 * tool message follow. Events carry the restored values, while messages meant for the model pass
 * through the masker. Successful edits are also collected by section name, from which a note can
 * later tell the user what was already stored.
 */
#include "ai/resume_tool_round.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "ai/ai_messages.h"
#include "ai/ai_stream_events.h"
#include "ai/resume_tool_definitions.h"
#include "ai/resume_tool_execution.h"
#include "support/json_writer.h"
#include "support/unicode_trim.h"

namespace qv::ai {
namespace {

// The start event has neither output nor error text; afterwards a success fills the first and a
// failure the second.
void emit_tool_state(platform::AppHandle& app, const ResumeToolStream& stream,
                     const ParsedToolCall& call, AiToolCallState state, const JsonValue& input,
                     std::optional<JsonValue> output, std::optional<std::string> error_text) {
  // A lost event never stops the stream: the call runs and is answered all the same.
  (void)emit_ai_stream_tool_event(app.shell, stream.request_id, stream.started_at_epoch_ms,
                                  AiToolCallUpdate{
                                      .tool_call_id = call.id,
                                      .tool_name = call.name,
                                      .state = state,
                                      .input = input,
                                      .output = std::move(output),
                                      .error_text = std::move(error_text),
                                  });
}

// A section is named by its title, or by its type when it has none.
void add_edited(StoredResumeEdits& edits, const JsonValue& section) {
  std::string name = section.value("title", std::string());
  if (support::trim_unicode_whitespace(name).empty()) {
    name = section.value("sectionType", std::string());
  }
  // The linear search keeps names in the order of their first edit and lists each once. Two
  // different sections that share a title therefore appear as one name.
  if (std::ranges::find(edits.sections, name) == edits.sections.end()) {
    edits.sections.push_back(std::move(name));
  }
}

// The parts of the resume a successful call stored.
void note_stored_edit(StoredResumeEdits& edits, const ParsedToolCall& call,
                      const JsonValue& result) {
  if (call.name == kUpdateResumeMetadataTool) {
    // The fixed label is passed as a title so that it takes the same path as a section; several
    // metadata calls leave a single entry.
    add_edited(edits, JsonValue{{"title", kResumeFieldsLabel}});
  } else if (call.name == kUpdateSectionTool) {
    add_edited(edits, result);
  } else if (call.name == kReplaceResumeTextTool && result.contains("patches")) {
    // Each applied patch carries its own title and type, so one call can add several names.
    for (const JsonValue& patch : result["patches"]) add_edited(edits, patch);
  }
}

// The content is the JSON written out as a string, not a nested object. The id ties the answer to
// the call it belongs to.
JsonValue tool_message(const std::string& call_id, const JsonValue& content) {
  return JsonValue{{"content", write_compact_json(content)},
                   {"role", "tool"},
                   {"tool_call_id", call_id}};
}

}  // namespace

// A round that brought only tool calls has blank text, and its content is then null instead of an
// empty string.
JsonValue assistant_tool_call_message(std::string_view round_text,
                                      const std::vector<ParsedToolCall>& calls) {
  const std::string_view text = support::trim_unicode_whitespace(round_text);
  return JsonValue{{"content", text.empty() ? JsonValue() : JsonValue(text)},
                   {"role", "assistant"},
                   {"tool_calls", build_assistant_tool_calls(calls)}};
}

// Sections "Summary" and "Skills" are joined as "Summary、Skills". Without stored edits the message
// comes back unchanged.
std::string with_stored_edits_note(std::string message, const StoredResumeEdits& edits) {
  if (edits.sections.empty()) return message;
  std::string sections;
  for (std::size_t index = 0; index < edits.sections.size(); ++index) {
    if (index > 0) sections += "、";
    sections += edits.sections[index];
  }
  return fill_message(kStoredEditsNoteMessage, {{"message", message}, {"sections", sections}});
}

void run_resume_tool_calls(platform::AppHandle& app, const ResumeToolStream& stream,
                           pii::PiiMasker& masker, const std::vector<ParsedToolCall>& calls,
                           std::vector<JsonValue>& messages, StoredResumeEdits& edits) {
  for (const ParsedToolCall& call : calls) {
    // The model only ever saw placeholders; the resume gets the real values.
    const JsonValue input = pii::restore_pii_in_json(masker, call.arguments);
    emit_tool_state(app, stream, call, AiToolCallState::input_streaming, input, std::nullopt,
                    std::nullopt);
    // A failed call does not end the loop: its error becomes the tool's answer and the next call
    // still runs. Because calls run one after another, a later one works on what an earlier one
    // stored.
    Result<JsonValue> result = execute_resume_tool(app, stream.document_id, call, input);
    if (result) {
      // Noted on success only, since a failed call stores nothing and must not be named as an
      // edit.
      note_stored_edit(edits, call, *result);
      emit_tool_state(app, stream, call, AiToolCallState::output_available, input, *result,
                      std::nullopt);
      // The result quotes the stored resume, so it is masked before it joins the messages. Both
      // branches add one message, which leaves no call without an answer.
      messages.push_back(tool_message(call.id, pii::mask_pii_json_if_enabled(masker, *result)));
    } else {
      emit_tool_state(app, stream, call, AiToolCallState::output_error, input, std::nullopt,
                      result.error());
      // The failure is worded from the restored arguments: masked like a result, it gives the
      // model back its placeholders, never the values behind them.
      messages.push_back(tool_message(
          call.id, pii::mask_pii_json_if_enabled(
                       masker, JsonValue{{"error", result.error()}, {"success", false}})));
    }
  }
}

}  // namespace qv::ai
