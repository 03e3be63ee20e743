/*
 * Obtains resume text, from the input or from a PDF on disk, and hands it to the provider parser
 * together with the workspace root. A PDF passes checks that go from cheap to costly: file status,
 * size, bytes read, text extracted. The first one that fails ends the call with its own message.
 */
#include "ai/resume_parse_commands.h"

#include "ai/ai_messages.h"
#include "ai/markdown_resume_stream.h"
#include "ai/provider_resume_parse.h"
#include "pdf/pdf_text.h"
#include "platform/paths.h"
#include "support/file_text.h"
#include "support/unicode_trim.h"

namespace qv::ai {
namespace {

std::unexpected<std::string> pdf_read_failure(std::string_view cause) {
  return failure(fill_message(kPdfReadFailedMessage, "cause", cause));
}

// States the limit in whole mebibytes: 10 * 1024 * 1024 divided by 1024 * 1024 gives "10". A limit
// with a fraction would be rounded down.
std::string too_large_text() {
  return fill_message(kFileTooLarge, "size",
                      std::to_string(kMaxResumePdfBytes / (1024 * 1024)));
}

}  // namespace

Result<std::string> read_pdf_resume_text(const std::string& file_path) {
  const std::filesystem::path path(file_path);
  std::error_code error;
  // The status call follows symbolic links, so a link to a regular file passes.
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (error || !std::filesystem::exists(status))
    return failure(fill_message(kPdfNotFoundMessage, "path", file_path));
  // Opening a FIFO waits for a writer that may never come; a folder or a device is no PDF either.
  if (!std::filesystem::is_regular_file(status)) {
    return pdf_read_failure(kPdfNotRegularMessage);
  }
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  // A failed size query is let through here, because the capped read below applies the same limit
  // again.
  if (!error && size > kMaxResumePdfBytes) {
    return pdf_read_failure(too_large_text());
  }
  // One byte past the limit: a file that grew after its size was checked is still refused
  // without being read whole.
  auto bytes = read_file_bytes(path, kMaxResumePdfBytes + 1);
  if (!bytes) return pdf_read_failure(bytes.error());
  if (bytes->size() > kMaxResumePdfBytes) return pdf_read_failure(too_large_text());
  std::string text = QV_TRY(pdf::extract_pdf_text(*bytes));
  // The minimum counts bytes after trimming, but the text is returned untrimmed.
  if (support::trim_unicode_whitespace(text).size() < kMinResumeBytes) {
    return failure(std::string(kPdfTooLittleTextMessage));
  }
  return text;
}

Result<documents::ParsedResumeDocument> parse_markdown_resume(const ParseMarkdownResumeInput& input,
                                                              platform::AppHandle&) {
  const auto root = QV_TRY(platform::resolve_workspace_root());
  return parse_resume_with_provider(root, input);
}

Result<documents::ParsedResumeDocument> parse_pdf_resume(const ParsePdfResumeInput& input,
                                                         platform::AppHandle&) {
  const auto root = QV_TRY(platform::resolve_workspace_root());
  std::string text = QV_TRY(read_pdf_resume_text(input.file_path.text));
  // The braces fill the input of the text path by position, so their order must follow its fields.
  return parse_resume_with_provider(
      root, {std::move(text), input.provider, input.model, input.base_url, input.locale});
}

}  // namespace qv::ai
