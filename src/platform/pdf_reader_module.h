// The text of a PDF's pages through the PDF reader module, which is loaded on first use from
// the running program's own folder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/result.h"

namespace qv::platform {

enum class PdfReadOutcome { kRead, kUnreadable, kLocked, kFailed };

struct PdfPageTexts {
  PdfReadOutcome outcome = PdfReadOutcome::kRead;
  // The text of each page, in order, when the outcome is kRead.
  std::vector<std::string> pages;
  // Why the reader failed, when the outcome is kFailed.
  std::string reason;
};

// A failure only when the reader module cannot be loaded; what the reader made of the bytes is
// the outcome.
Result<PdfPageTexts> read_pdf_page_texts(std::string_view bytes);

}  // namespace qv::platform
