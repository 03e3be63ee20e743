// How a model's answer to the resume parser prompt becomes a ParsedResumeDocument, for every
// path that parses a resume on the host. An answer that is valid JSON but no object, or an
// object from which no section can be read, is refused: importing it would store an empty
// resume and report the import as a success.
#pragma once

#include <string_view>

#include "storage/documents/parsed_resume_document.h"
#include "support/result.h"

namespace qv::ai {

inline constexpr std::string_view kResumeAnswerNotUsableMessage =
    "Failed to parse AI response as resume JSON.";

// The answer without its code fences read as JSON ("Failed to parse JSON: …" otherwise) and
// converted with the locale's titles.
Result<documents::ParsedResumeDocument> resume_from_model_answer(std::string_view answer,
                                                                 std::string_view locale);

}  // namespace qv::ai
