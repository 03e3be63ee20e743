#include "ai/resume_answer.h"

#include "ai/json_extraction.h"
#include "resume_answer_texts.h"

namespace qv::ai {

std::string unreadable_resume_answer_message(std::string_view locale) {
  // The interface words the failures of its own import paths from the same file.
  if (locale.starts_with("zh")) return QV_UNREADABLE_RESUME_ANSWER_ZH;
  return QV_UNREADABLE_RESUME_ANSWER_EN;
}

Result<documents::ParsedResumeDocument> resume_from_model_answer(std::string_view answer,
                                                                 std::string_view locale) {
  const auto parsed = parse_fenced_json(answer);
  if (!parsed) return failure(unreadable_resume_answer_message(locale));
  // A value that is no object (an array, a string) has no section either.
  documents::ParsedResumeDocument document = documents::resume_from_parsed_json(*parsed, locale);
  if (document.sections.empty()) return failure(unreadable_resume_answer_message(locale));
  return document;
}

}  // namespace qv::ai
