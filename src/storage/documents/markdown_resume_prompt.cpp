/*
 * Holds the fixed instructions for the model and joins them with one resume's text into a chat
 * request. The prompt is a single literal put together at compile time, so QV_RESUME_ANSWER_SCHEMA
 * must expand to a string literal. The header's extern declaration has to be seen first: a const
 * at namespace scope would otherwise be private to this source file, and other users of the prompt
 * would fail to link.
 */
#include "storage/documents/markdown_resume_prompt.h"

#include <string>

#include "resume_answer_texts.h"

namespace qv::documents {

// The model is held to the exact member names and to bare JSON, which is all the parser reads.
// The schema is the one every import prompt asks for (shell/resume_answer_schema.json).
const std::string_view kMarkdownResumeParserPrompt =
    "You are a resume parser. Extract ALL information from the Markdown resume into the EXACT JSON schema below.\n"
    "\n"
    "REQUIRED JSON SCHEMA:\n"
    QV_RESUME_ANSWER_SCHEMA "\n"
    "\n"
    "RULES:\n"
    "- You MUST use the EXACT field names shown above (fullName, jobTitle, workExperience, etc.)\n"
    "- Output compact single-line JSON. No indentation, no newlines.\n"
    "- You are a JSON API. Your entire response must be a single valid JSON object starting with { and ending with }. Do NOT use markdown syntax. Do NOT wrap in code fences. Do NOT add any text before or after the JSON.\n"
    "- Use YYYY-MM for dates. Empty string \"\" for missing fields.\n"
    "- For current jobs: current=true, endDate=null.\n"
    "- Omit empty arrays (e.g. if no projects, omit \"projects\" entirely).\n"
    "- Extract ALL items for EVERY section — every work experience, every project, every education entry, every certification, every language.\n"
    "- Parse Markdown formatting carefully. List items (- or *) under work experience should become highlights. Bold text (**text**) indicates emphasis.\n"
    "- Section headers (Markdown ## or ###, or a plain line such as \"工作经历\" / \"Work Experience\") indicate different resume sections.\n"
    "- Every item in skills / certifications / languages / projects / education MUST be a JSON object. Never put a bare string in the array; skills items are {\"name\":\"category\",\"skills\":[\"...\"]}.\n"
    "- Always include every array key from the schema even when you have no data: use [] instead of omitting the key.";

// The system message comes first so that the user message can refer back to its schema. The
// content is copied into the request, so the caller's buffer need not outlive the call.
std::vector<JsonValue> build_markdown_resume_messages(std::string_view content) {
  std::string request =
      "Below is a resume written in Markdown format. Extract all resume information using the "
      "EXACT JSON schema from the system prompt.\n\n---\n";
  // The intro ends with a rule and a newline, and the closing rule brings its own newline. Content
  // "# Ann" thus becomes "---", "# Ann" and "---" on three lines, whether or not it ends in a
  // newline.
  request.append(content);
  request.append("\n---");
  return {JsonValue{{"content", kMarkdownResumeParserPrompt}, {"role", "system"}},
          JsonValue{{"content", std::move(request)}, {"role", "user"}}};
}

}  // namespace qv::documents
