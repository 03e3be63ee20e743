// The text of a PDF held in memory, page after page, as poppler reads it.
#pragma once

#include <string>
#include <string_view>

#include "support/result.h"

namespace qv::pdf {

// Poppler prints its own warnings about odd files to stderr; ours are the messages we return.
void silence_poppler_messages();

// The text of every page, pages joined by a line feed; "Failed to extract text from PDF: "
// and the reason when the bytes are no PDF poppler can open or the document needs a password.
Result<std::string> extract_pdf_text(std::string_view bytes);

}  // namespace qv::pdf
