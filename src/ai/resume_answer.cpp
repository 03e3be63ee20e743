#include "ai/resume_answer.h"

#include "ai/json_extraction.h"

namespace qv::ai {

Result<documents::ParsedResumeDocument> resume_from_model_answer(std::string_view answer,
                                                                 std::string_view locale) {
  const JsonValue parsed = QV_TRY(parse_fenced_json(answer));
  // A value that is no object (an array, a string) has no section either.
  documents::ParsedResumeDocument document = documents::resume_from_parsed_json(parsed, locale);
  if (document.sections.empty()) return failure(std::string(kResumeAnswerNotUsableMessage));
  return document;
}

}  // namespace qv::ai
