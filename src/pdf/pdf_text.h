// The text of a PDF held in memory, page after page, as the PDF reader reads it.
#pragma once

#include <string>
#include <string_view>

#include "support/result.h"

namespace qv::pdf {

// The text of every page, pages joined by a line feed; "Failed to extract text from PDF: "
// and the reason when the bytes are no PDF the reader can open, the document needs a password,
// or the reader itself cannot be loaded.
Result<std::string> extract_pdf_text(std::string_view bytes);

}  // namespace qv::pdf
