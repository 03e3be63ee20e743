#include "pdf/pdf_text.h"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include <climits>
#include <memory>
#include <mutex>

namespace qv::pdf {
namespace {

constexpr std::string_view kExtractFailure = "Failed to extract text from PDF: ";

void ignore_poppler_message(const std::string&, void*) {}

Result<std::string> extraction_failure(std::string_view reason) {
  return failure(std::string(kExtractFailure) + std::string(reason));
}

}  // namespace

void silence_poppler_messages() {
  static std::once_flag quiet;
  std::call_once(quiet, [] { poppler::set_debug_error_function(ignore_poppler_message, nullptr); });
}

Result<std::string> extract_pdf_text(std::string_view bytes) {
  silence_poppler_messages();
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
    return extraction_failure("the file is too large to read");
  }
  try {
    std::unique_ptr<poppler::document> document(poppler::document::load_from_raw_data(
        bytes.data(), static_cast<int>(bytes.size())));
    if (!document) return extraction_failure("the file is not a readable PDF document");
    if (document->is_locked()) return extraction_failure("the document is protected by a password");
    std::string text;
    for (int index = 0; index < document->pages(); ++index) {
      if (index > 0) text += '\n';
      std::unique_ptr<poppler::page> page(document->create_page(index));
      if (!page) continue;
      const poppler::byte_array page_text = page->text().to_utf8();
      text.append(page_text.data(), page_text.size());
    }
    return text;
  } catch (const std::exception& error) {
    return extraction_failure(error.what());
  }
}

}  // namespace qv::pdf
