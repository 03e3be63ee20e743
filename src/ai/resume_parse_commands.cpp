#include "ai/resume_parse_commands.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <vector>

#include "ai/markdown_resume_stream.h"
#include "ai/provider_resume_parse.h"
#include "pdf/pdf_text.h"
#include "support/unicode_trim.h"
#include "workspace/paths.h"

namespace qv::ai {
namespace {

constexpr std::string_view kReadFailure = "Failed to read PDF file: ";

std::string too_large_text() {
  return "the file is larger than " + std::to_string(kMaxResumePdfBytes / (1024 * 1024)) + " MiB";
}

// The whole file, or the reason it cannot be had. Reading stops one byte past the limit, so a
// file that grew after its size was checked is still refused without being read whole.
Result<std::vector<std::uint8_t>> read_bounded_file(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return failure(std::system_category().message(errno));
  std::vector<std::uint8_t> bytes;
  std::uint8_t buffer[65536];
  while (bytes.size() <= kMaxResumePdfBytes) {
    const ssize_t count = ::read(fd, buffer, sizeof(buffer));
    if (count > 0) {
      bytes.insert(bytes.end(), buffer, buffer + count);
    } else if (count == 0) {
      break;
    } else if (errno != EINTR) {
      const int read_error = errno;
      ::close(fd);
      return failure(std::system_category().message(read_error));
    }
  }
  ::close(fd);
  if (bytes.size() > kMaxResumePdfBytes) return failure(too_large_text());
  return bytes;
}

}  // namespace

Result<std::string> read_pdf_resume_text(const std::string& file_path) {
  const std::filesystem::path path(file_path);
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (error || !std::filesystem::exists(status)) return failure("PDF file not found: " + file_path);
  if (std::filesystem::is_regular_file(status)) {
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (!error && size > kMaxResumePdfBytes) {
      return failure(std::string(kReadFailure) + too_large_text());
    }
  }
  auto bytes = read_bounded_file(path);
  if (!bytes) return failure(std::string(kReadFailure) + bytes.error());
  std::string text = QV_TRY(pdf::extract_pdf_text(*bytes));
  if (support::trim_unicode_whitespace(text).size() < kMinResumeBytes) {
    return failure(
        "PDF contains too little text to be a valid resume. It may be a scanned document.");
  }
  return text;
}

Result<documents::ParsedResumeDocument> parse_markdown_resume(
    const commands::ParseMarkdownResumeInput& input, app::AppHandle&) {
  const auto root = QV_TRY(workspace::resolve_workspace_root());
  return parse_resume_with_provider(root, input);
}

Result<documents::ParsedResumeDocument> parse_pdf_resume(
    const commands::ParsePdfResumeInput& input, app::AppHandle&) {
  const auto root = QV_TRY(workspace::resolve_workspace_root());
  std::string text = QV_TRY(read_pdf_resume_text(input.file_path));
  return parse_resume_with_provider(
      root, {std::move(text), input.provider, input.model, input.base_url, input.locale});
}

}  // namespace qv::ai
