// The commands that parse a resume with the user's own provider and answer with the document
// itself: from the text, and from a PDF file whose text is read first. Neither stores anything.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "ai/ai_inputs.h"
#include "platform/app_handle.h"
#include "storage/documents/parsed_resume_document.h"
#include "support/result.h"

namespace qv::ai {

// Larger files are refused before they are read: no resume is that long, and reading one into
// memory whole could exhaust it.
inline constexpr std::uintmax_t kMaxResumePdfBytes = 10u * 1024u * 1024u;

// The text of the PDF at the path (used as given), or the message that says why there is none
// worth parsing: a missing file, one that cannot be read or is too large, one that is no PDF,
// or one with too little text (a scan).
Result<std::string> read_pdf_resume_text(const std::string& file_path);

Result<documents::ParsedResumeDocument> parse_markdown_resume(const ParseMarkdownResumeInput& input,
                                                              platform::AppHandle& app);
Result<documents::ParsedResumeDocument> parse_pdf_resume(const ParsePdfResumeInput& input,
                                                         platform::AppHandle& app);

}  // namespace qv::ai
