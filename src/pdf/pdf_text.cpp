#include "pdf/pdf_text.h"

#include "platform/pdf_reader_module.h"

namespace qv::pdf {
namespace {

constexpr std::string_view kExtractFailure = "Failed to extract text from PDF: ";

Result<std::string> extraction_failure(std::string_view reason) {
  return failure(std::string(kExtractFailure) + std::string(reason));
}

}  // namespace

Result<std::string> extract_pdf_text(std::string_view bytes) {
  auto read = platform::read_pdf_page_texts(bytes);
  if (!read) return extraction_failure(read.error());
  switch (read->outcome) {
    case platform::PdfReadOutcome::kUnreadable:
      return extraction_failure("the file is not a readable PDF document");
    case platform::PdfReadOutcome::kLocked:
      return extraction_failure("the document is protected by a password");
    case platform::PdfReadOutcome::kFailed:
      return extraction_failure(read->reason);
    case platform::PdfReadOutcome::kRead:
      break;
  }
  std::string text;
  for (std::size_t index = 0; index < read->pages.size(); ++index) {
    if (index > 0) text += '\n';
    text += read->pages[index];
  }
  return text;
}

}  // namespace qv::pdf
