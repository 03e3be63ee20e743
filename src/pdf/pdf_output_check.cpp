/*
 * Decides whether a file the browser printed can be used. wait_for_stable_pdf polls the size until
 * it settles, and check_generated_pdf then reads the file whole and tests its first bytes before
 * its text, so that a file of another kind never reaches the PDF reader. An export waits first and
 * checks second, since a half-written file could be refused wrongly. Nothing here changes or
 * removes the file.
 */
#include "pdf/pdf_output_check.h"

#include <thread>

#include "pdf/pdf_messages.h"
#include "pdf/size_stability.h"
#include "platform/pdf_reader_module.h"
#include "support/file_text.h"

namespace qv::pdf {
namespace {

Result<std::vector<std::uint8_t>> read_whole_file(const std::filesystem::path& path) {
  const std::string bytes = QV_TRY(read_file_bytes(path));
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// kOrdinary means that no reason to refuse was found, which includes text that could not be
// checked; the other values each become a failure in check_generated_pdf.
enum class PdfText { kUnparsable, kOrdinary, kMissingFilePage };

// What the document's text says. A file that begins like a PDF but does not load is no print
// anyone can open, however it began. Without the reader module the text cannot be checked, and
// the print is taken as it came, like one whose text is locked.
PdfText read_pdf_text(const std::vector<std::uint8_t>& bytes) {
  const auto opened = platform::read_pdf_page_texts(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  if (!opened) return PdfText::kOrdinary;
  const platform::PdfPageTexts& read = *opened;
  switch (read.outcome) {
    case platform::PdfReadOutcome::kUnreadable:
    // A reader that fails on the file counts against the print, while a missing reader module does
    // not.
    case platform::PdfReadOutcome::kFailed:
      return PdfText::kUnparsable;
    case platform::PdfReadOutcome::kLocked:
      return PdfText::kOrdinary;
    case platform::PdfReadOutcome::kRead:
      break;
  }
  for (const std::string& text : read.pages) {
    // One page with the browser's error code is enough to refuse the whole document.
    if (text.find("ERR_FILE_NOT_FOUND") != std::string::npos) return PdfText::kMissingFilePage;
  }
  return PdfText::kOrdinary;
}

}  // namespace

Result<std::uint64_t> wait_for_stable_pdf(const std::filesystem::path& pdf,
                                          std::chrono::milliseconds time_limit,
                                          std::chrono::milliseconds poll_interval) {
  const auto start = std::chrono::steady_clock::now();
  SizeStability stability;
  // The steady clock is not moved by changes to the system time. The limit is tested before each
  // reading, so a limit of zero fails without one, and the last sleep can overrun by about one
  // interval. Four equal readings need three sleeps: at 100 ms each, success takes at least 300
  // ms.
  while (std::chrono::steady_clock::now() - start < time_limit) {
    if (stability.observe(file_size_or_zero(pdf))) {
      return stability.reference;
    }
    std::this_thread::sleep_for(poll_interval);
  }
  return failure(fill_message(
      kPdfNotStable, {{"path", pdf.native()}, {"limit", std::to_string(time_limit.count())}}));
}

Result<std::vector<std::uint8_t>> check_generated_pdf(const std::filesystem::path& pdf,
                                                      std::string_view label) {
  auto bytes = read_whole_file(pdf);
  if (!bytes) {
    return failure(
        fill_message(kReadGeneratedPdfFailed, {{"path", pdf.native()}, {"cause", bytes.error()}}));
  }
  constexpr std::string_view kMagic = "%PDF-";
  // The size is tested first, so that the five-byte view never reaches past the end of a shorter
  // or empty file.
  if (bytes->size() < kMagic.size() ||
      std::string_view(reinterpret_cast<const char*>(bytes->data()), kMagic.size()) != kMagic) {
    return failure(fill_message(kNotPdfOutput, {{"label", label}, {"path", pdf.native()}}));
  }
  switch (read_pdf_text(*bytes)) {
    case PdfText::kUnparsable:
      return failure(
          fill_message(kUnreadablePdfOutput, {{"label", label}, {"path", pdf.native()}}));
    case PdfText::kMissingFilePage:
      return failure(fill_message(kFileNotFoundPage, {{"label", label}, {"path", pdf.native()}}));
    case PdfText::kOrdinary:
      break;
  }
  return bytes;
}

Status check_exported_pdf(const std::filesystem::path& pdf) {
  QV_TRY(check_generated_pdf(pdf, kPdfExportLabel));
  return {};
}

}  // namespace qv::pdf
