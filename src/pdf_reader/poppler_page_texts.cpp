/*
 * Opens a PDF held in memory with poppler and passes the text of its pages to the caller's sink.
 * The size and password checks come before the first page is read. Standard exceptions become
 * kQvPdfFailed with a reason, so that they do not cross the C boundary.
 */
#include "pdf_reader/page_texts_abi.h"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include <climits>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <string_view>

#include "pdf_reader/reason_cut.h"

namespace {

void ignore_poppler_message(const std::string&, void*) {}

// Poppler prints its own warnings about odd files to stderr; the program's are the messages
// its callers return.
void silence_poppler_messages() {
  static std::once_flag quiet;
  std::call_once(quiet, [] { poppler::set_debug_error_function(ignore_poppler_message, nullptr); });
}

int read_failed(std::string_view why, char* reason, size_t reason_size) {
  if (reason_size > 0) {
    // One byte is held back for the NUL: a buffer of 16 takes at most 15 bytes of reason.
    const size_t kept = qv::pdf_reader::whole_characters_within(why, reason_size - 1);
    std::memcpy(reason, why.data(), kept);
    reason[kept] = '\0';
  }
  return kQvPdfFailed;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int qv_pdf_read_page_texts(
    const char* bytes, size_t size, QvPdfPageTextSink sink, void* context, char* reason,
    size_t reason_size) {
  silence_poppler_messages();
  // Poppler takes the length as an int, so the cast below would change a larger size.
  if (size > static_cast<size_t>(INT_MAX)) {
    return read_failed("the file is too large to read", reason, reason_size);
  }
  try {
    std::unique_ptr<poppler::document> document(
        poppler::document::load_from_raw_data(bytes, static_cast<int>(size)));
    if (!document) return kQvPdfUnreadable;
    if (document->is_locked()) return kQvPdfLocked;
    for (int index = 0; index < document->pages(); ++index) {
      std::unique_ptr<poppler::page> page(document->create_page(index));
      if (!page) {
        sink(context, "", 0);
        continue;
      }
      // These bytes live only until the sink returns, so a sink that keeps them must copy. Pages
      // already passed on stay delivered if a later one throws.
      const poppler::byte_array text = page->text().to_utf8();
      sink(context, text.data(), text.size());
    }
    return kQvPdfRead;
  } catch (const std::exception& error) {
    return read_failed(error.what(), reason, reason_size);
  }
}
