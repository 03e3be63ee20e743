// Running one resume-editing tool call of the model against the stored resume. The result
// (a JSON object) or the failure message goes back to the model as the tool's answer; a
// failure changes nothing stored. A change writes only the sections it targets and the
// document's update time, in one write transaction over the document as stored.
#pragma once

#include <string>

#include "ai/tool_call_assembly.h"
#include "platform/app_handle.h"
#include "support/json_value.h"
#include "support/result.h"

namespace qv::ai {

// `document_id` is the stream's, as it holds it; only the call's name is read, the arguments
// (masked values already restored) come separately.
Result<JsonValue> execute_resume_tool(platform::AppHandle& app, const std::string& document_id,
                                      const ParsedToolCall& call, JsonValue arguments);

}  // namespace qv::ai
