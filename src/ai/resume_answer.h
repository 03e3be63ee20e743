// How a model's answer to the resume parser prompt becomes a ParsedResumeDocument, for every
// path that parses a resume on the host. An answer that is valid JSON but no object, or an
// object from which no section can be read, is refused: importing it would store an empty
// resume and report the import as a success.
#pragma once

#include <string>
#include <string_view>

#include "storage/documents/parsed_resume_document.h"
#include "support/result.h"

namespace qv::ai {

// What the user reads when the model's answer cannot be read as a resume, in the locale's
// language: a parser's account of where the text went wrong tells them nothing they can act on.
std::string unreadable_resume_answer_message(std::string_view locale);

// The answer without its code fences read as JSON and converted with the locale's titles; an
// answer that is no JSON or holds no section fails with the message above.
Result<documents::ParsedResumeDocument> resume_from_model_answer(std::string_view answer,
                                                                 std::string_view locale);

}  // namespace qv::ai
