// The two chat messages that ask a model to turn a resume's text into the parser schema that
// resume_from_parsed_json reads: a fixed system prompt and the content between rules.
#pragma once

#include <string_view>
#include <vector>

#include "support/json_value.h"

namespace qv::documents {

extern const std::string_view kMarkdownResumeParserPrompt;

// The system prompt, then the user message holding the content unchanged.
std::vector<JsonValue> build_markdown_resume_messages(std::string_view content);

}  // namespace qv::documents
