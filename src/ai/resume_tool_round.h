// The tool round of a stream that edits a stored resume: the model's calls of one answer run
// one after another against the document, each reported to the interface as two "tool" events
// and answered to the model with one "tool" message. A failing call is reported, not fatal:
// the model reads the failure and decides what to do next.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ai/tool_call_assembly.h"
#include "pii/pii_masking.h"
#include "platform/app_handle.h"
#include "support/json_value.h"

namespace qv::ai {

// The assistant turn that asked for the calls, as the next request repeats it to the model:
// the round's own text trimmed (null when there is none) and the calls echoed.
JsonValue assistant_tool_call_message(std::string_view round_text,
                                      const std::vector<ParsedToolCall>& calls);

struct ResumeToolStream {
  std::string request_id;
  std::uint64_t started_at_epoch_ms = 0;
  std::string document_id;
};

// What the stream's calls have stored so far: the titles of the changed sections, each once,
// in the order they were first changed ("简历基本信息" for the resume's own fields).
struct StoredResumeEdits {
  std::vector<std::string> sections;
};

// The failure of a stream that had already stored edits, telling which parts changed, so that
// nobody takes a failed answer for an untouched resume.
std::string with_stored_edits_note(std::string message, const StoredResumeEdits& edits);

// Runs `calls` in order with their masked values restored and appends one tool message per
// call to `messages`, whose results are masked again with the stream's `masker`. A call's
// "output-available" event is emitted only once its change is stored, so an interface that
// reloads the document on it sees the edit.
void run_resume_tool_calls(platform::AppHandle& app, const ResumeToolStream& stream,
                           pii::PiiMasker& masker, const std::vector<ParsedToolCall>& calls,
                           std::vector<JsonValue>& messages, StoredResumeEdits& edits);

}  // namespace qv::ai
