/*
 * Hands the bytes to the platform's PDF reader and joins the page texts it returns. Each way a
 * read can fail ends in the same message with a different cause.
 */
#include "pdf/pdf_text.h"

#include "pdf/pdf_messages.h"
#include "platform/pdf_reader_module.h"

namespace qv::pdf {
namespace {

Result<std::string> extraction_failure(std::string_view reason) {
  return failure(fill_message(kExtractTextFailed, "cause", reason));
}

}  // namespace

Result<std::string> extract_pdf_text(std::string_view bytes) {
  auto read = platform::read_pdf_page_texts(bytes);
  if (!read) return extraction_failure(read.error());
  switch (read->outcome) {
    case platform::PdfReadOutcome::kUnreadable:
      return extraction_failure(kPdfUnreadable);
    case platform::PdfReadOutcome::kLocked:
      return extraction_failure(kPdfLocked);
    case platform::PdfReadOutcome::kFailed:
      return extraction_failure(read->reason);
    case platform::PdfReadOutcome::kRead:
      break;
  }
  std::string text;
  for (std::size_t index = 0; index < read->pages.size(); ++index) {
    // Pages "a", "" and "b" give "a\n\nb"; a document without pages gives an empty text, not a
    // failure.
    if (index > 0) text += '\n';
    text += read->pages[index];
  }
  return text;
}

}  // namespace qv::pdf
