#include "platform/pdf_reader_module.h"

#include <dlfcn.h>

#include <array>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "pdf_reader/page_texts_abi.h"
#include "platform/desktop_messages.h"

namespace qv::platform {
namespace {

// The module sits beside the running program. It is opened by its full path: a search by name
// would follow the library path of whoever calls dlopen, which under the sanitizers is their
// runtime, not the program.
Result<std::filesystem::path> module_path() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) {
    return failure(fill_message(kPdfReaderNotFound,
                                {{"module", QV_PDF_READER_MODULE}, {"cause", error.message()}}));
  }
  return program.parent_path() / QV_PDF_READER_MODULE;
}

// Loaded once and kept for the life of the process: poppler's state outlives any one read.
Result<QvPdfReadPageTexts> reader_entry() {
  static std::once_flag once;
  static Result<QvPdfReadPageTexts> entry = failure(std::string(kPdfReaderNotLoaded));
  std::call_once(once, [] {
    const auto path = module_path();
    if (!path) {
      entry = failure(path.error());
      return;
    }
    void* module = dlopen(path->c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      entry = failure(fill_message(kPdfReaderNotLoadable,
                                   {{"module", QV_PDF_READER_MODULE}, {"cause", dlerror()}}));
      return;
    }
    void* symbol = dlsym(module, QV_PDF_READER_ENTRY);
    if (symbol == nullptr) {
      entry = failure(fill_message(kPdfReaderWithoutEntry, {{"module", QV_PDF_READER_MODULE},
                                                            {"entry", QV_PDF_READER_ENTRY}}));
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
