#include "ai/resume_answer.h"

#include "ai/json_extraction.h"

namespace qv::ai {

std::string unreadable_resume_answer_message(std::string_view locale) {
  if (locale.starts_with("zh")) return "AI 返回的内容无法识别为简历，请重试一次或换一个模型。";
  return "The AI's answer could not be read as a resume. Please try again or choose another model.";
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
