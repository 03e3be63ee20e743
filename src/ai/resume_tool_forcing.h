// Whether the first round of a stream with resume tools must call replaceResumeText: only
// when the user explicitly asks to polish ("润色", or the whole word "polish" in any case).
// Words such as "apply" or "应用" come up in ordinary questions ("should I apply…"), so they
// leave the choice to the model; the tools are offered all the same.
#pragma once

#include <vector>

#include "support/json_value.h"

namespace qv::ai {

// False once the list holds a tool answer (a "tool" message or a "tool_result" part), so only
// the first round can be forced. Looks at the last "user" message up to "\n\nResume context:".
// The engine sends toolChoice "replaceResumeText" when tools exist and this is true.
bool should_force_replace_tool(const std::vector<JsonValue>& messages);

}  // namespace qv::ai
