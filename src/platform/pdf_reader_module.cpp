#include "platform/pdf_reader_module.h"

#include <dlfcn.h>

#include <array>
#include <mutex>

#include "pdf_reader/page_texts_abi.h"

namespace qv::platform {
namespace {

// Loaded once and kept for the life of the process: poppler's state outlives any one read.
Result<QvPdfReadPageTexts> reader_entry() {
  static std::once_flag once;
  static Result<QvPdfReadPageTexts> entry = failure("the PDF reader was not loaded");
  std::call_once(once, [] {
    void* module = dlopen(QV_PDF_READER_MODULE, RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      entry = failure(std::string("the PDF reader ") + QV_PDF_READER_MODULE +
                      " could not be loaded: " + dlerror());
      return;
    }
    void* symbol = dlsym(module, QV_PDF_READER_ENTRY);
    if (symbol == nullptr) {
      entry = failure(std::string("the PDF reader ") + QV_PDF_READER_MODULE + " has no " +
                      QV_PDF_READER_ENTRY);
      return;
    }
    entry = reinterpret_cast<QvPdfReadPageTexts>(symbol);
  });
  return entry;
}

void keep_page(void* context, const char* utf8, size_t size) {
  static_cast<std::vector<std::string>*>(context)->emplace_back(utf8, size);
}

}  // namespace

Result<PdfPageTexts> read_pdf_page_texts(std::string_view bytes) {
  const QvPdfReadPageTexts read = QV_TRY(reader_entry());
  PdfPageTexts texts;
  std::array<char, 512> reason{};
  switch (read(bytes.data(), bytes.size(), keep_page, &texts.pages, reason.data(), reason.size())) {
    case kQvPdfRead:
      return texts;
    case kQvPdfUnreadable:
      texts.outcome = PdfReadOutcome::kUnreadable;
      break;
    case kQvPdfLocked:
      texts.outcome = PdfReadOutcome::kLocked;
      break;
    default:
      texts.outcome = PdfReadOutcome::kFailed;
      texts.reason = reason.data();
      break;
  }
  texts.pages.clear();
  return texts;
}

}  // namespace qv::platform
