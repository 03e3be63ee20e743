#include "pdf/pdf_print_commands.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <span>
#include <system_error>

#include "pdf/browser_discovery.h"
#include "pdf/export_destination.h"
#include "pdf/export_paths.h"
#include "pdf/in_place_write.h"
#include "pdf/pdf_messages.h"
#include "pdf/pdf_output_check.h"
#include "pdf/pdf_render_job.h"
#include "pdf/pdf_work_folders.h"
#include "pdf/size_stability.h"
#include "support/abandoned_temporaries.h"
#include "support/atomic_write.h"
#include "support/clock.h"
#include "support/directories.h"
#include "support/file_text.h"
#include "support/ids.h"

namespace qv::pdf {
namespace {

std::span<const std::uint8_t> utf8_bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Holds the lock of a print's work items from before the first of them is made, so that a start
// while the print runs leaves them alone, and one after a kill removes them.
Result<TemporariesHold> hold_work_files(const std::filesystem::path& lock) {
  auto held = hold_temporaries(lock);
  if (!held) {
    return failure(
        fill_message(kPrintLockFailed, {{"path", lock.native()}, {"cause", held.error()}}));
  }
  return held;
}

// Removes the preview's items when it goes out of scope, however the print ended.
struct PreviewCleanup {
  PreviewFilePaths paths;
  ~PreviewCleanup() { remove_preview_files(paths); }
};

// The work files of one export: the page, the browser profile and the PDF the browser prints,
// which lies beside the user's file so that one rename can put it in place. Whatever is still
// there when the export ends is removed, on failure too, since nothing reads it afterwards.
std::filesystem::path record_of(const std::filesystem::path& lock) {
  return std::filesystem::path(lock).replace_extension(".path");
}

struct ExportWorkFiles {
  std::filesystem::path html;
  std::filesystem::path profile_dir;
  std::filesystem::path pdf;
  std::filesystem::path lock;
  ~ExportWorkFiles() {
    std::error_code ignored;
    std::filesystem::remove(html, ignored);
    std::filesystem::remove_all(profile_dir, ignored);
    std::filesystem::remove(pdf, ignored);
    std::filesystem::remove(record_of(lock), ignored);
    std::filesystem::remove(lock, ignored);
  }
};

// The print replaces the file at the path at the very end; a folder there can never be
// replaced by a file, so it is refused before anything is printed.
Status refuse_folder_at(const std::filesystem::path& path) {
  std::error_code ignored;
  if (!std::filesystem::is_directory(std::filesystem::symlink_status(path, ignored))) {
    return {};
  }
  return failure(
      fill_message(kRemoveExistingExportFailed,
                   {{"path", path.native()}, {"cause", std::system_category().message(EISDIR)}}));
}

// Makes the checked print durable with the replaced file's mode, then renames it over the
// user's file (or the file a link there points to) in one step; a file that must be written in
// place gets the print's bytes.
Status put_in_place(const std::filesystem::path& printed, std::uint64_t size,
                    const std::filesystem::path& output, const ExportDestination& target) {
  if (target.in_place) {
    auto bytes = read_file_bytes(printed, size);
    if (!bytes) return failure(bytes.error());
    if (auto written = write_file_in_place(target.file, utf8_bytes(*bytes)); !written) {
      return failure(fill_message(kReplaceExportFailed,
                                  {{"path", output.native()}, {"cause", written.error()}}));
    }
    return {};
  }
  int error = 0;
  const int fd = ::open(printed.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || (target.mode && ::fchmod(fd, *target.mode) != 0) || ::fsync(fd) != 0) {
    error = errno;
  }
  if (fd >= 0) ::close(fd);
  if (error == 0 && std::rename(printed.c_str(), target.file.c_str()) != 0) error = errno;
  if (error != 0) {
    return failure(fill_message(
        kReplaceExportFailed,
        {{"path", output.native()}, {"cause", std::system_category().message(error)}}));
  }
  return {};
}

Result<PdfPreviewResult> print_preview(const std::string& html, const PreviewFilePaths& paths,
                                       platform::AppHandle& app, const PdfRunLimits& limits) {
  if (auto written = write_file_in_place(paths.html, utf8_bytes(html)); !written) {
    return failure(fill_message(kWritePreviewHtmlFailed,
                                {{"path", paths.html.native()}, {"cause", written.error()}}));
  }
  QV_TRY_STATUS(create_storage_directory(paths.profile_dir));
  const auto browser = QV_TRY(find_pdf_browser());
  const PdfRunEnd run_end = QV_TRY(
      run_pdf_job_blocking(app.runtime, browser, paths.html, paths.pdf, paths.profile_dir, limits));
  // A settled run has nobody left who could write the file, so its size is final; a fitting
  // prints one candidate after another and would wait for nothing on each.
  std::uint64_t size = run_end == PdfRunEnd::kSettled ? file_size_or_zero(paths.pdf) : 0;
  if (size == 0) {
    size = QV_TRY(wait_for_stable_pdf(paths.pdf, limits.stability_time_limit,
                                      limits.stability_poll_interval));
  }
  auto bytes = QV_TRY(check_generated_pdf(paths.pdf, kPdfPreviewLabel));
  if (bytes.size() != size) {
    return failure(fill_message(kPreviewChangedWhileReading, "path", paths.pdf.native()));
  }
  return PdfPreviewResult{size, std::move(bytes)};
}

PdfRunLimits run_limits_of(const platform::AppHandle& app) {
  const PdfRunLimits* installed = platform::find_shared<PdfRunLimits>(app.state);
  return installed != nullptr ? *installed : PdfRunLimits{};
}

}  // namespace

void write_json(JsonWriter& out, const PdfPreviewResult& result) {
  JsonObjectWriter object(out);
  object.member("bytesWritten", result.bytes_written);
  object.member("bytes", result.bytes);
}

Result<PdfPreviewResult> generate_pdf_preview(const std::string& html, platform::AppHandle& app) {
  return generate_pdf_preview_within(html, app, run_limits_of(app));
}

Result<PdfPreviewResult> generate_pdf_preview_within(const std::string& html,
                                                     platform::AppHandle& app,
                                                     const PdfRunLimits& limits) {
  const auto preview_dir = QV_TRY(resolve_preview_dir());
  const std::int64_t ms = QV_TRY(now_epoch_ms());
  const std::string id = fmt::format("{}-{}", ms, new_uuid_v4());
  const PreviewCleanup cleanup{preview_file_paths(preview_dir, id)};
  const TemporariesHold held = QV_TRY(hold_work_files(cleanup.paths.lock));
  return print_preview(html, cleanup.paths, app, limits);
}

Result<ExportFileResult> write_pdf_export(const std::string& output_path, const std::string& html,
                                          platform::AppHandle& app) {
  return write_pdf_export_within(output_path, html, app, run_limits_of(app));
}

Result<ExportFileResult> write_pdf_export_within(const std::string& output_path,
                                                 const std::string& html, platform::AppHandle& app,
                                                 const PdfRunLimits& limits) {
  const std::filesystem::path output = QV_TRY(resolve_export_output_path(output_path, "pdf"));
  QV_TRY_STATUS(ensure_export_parent_dir(output));
  QV_TRY_STATUS(refuse_folder_at(output));
  // A file that cannot be replaced is refused before anything is printed.
  auto target = resolve_export_destination(output);
  if (!target) {
    return failure(
        fill_message(kReplaceExportFailed, {{"path", output.native()}, {"cause", target.error()}}));
  }
  const auto exports_dir = QV_TRY(resolve_exports_dir());
  // A fresh UUID for each export: two exports in the same millisecond never share a file.
  const std::string id = new_uuid_v4();
  const ExportWorkFiles work{exports_dir / fmt::format("pdf-export-{}.html", id),
                             exports_dir / fmt::format("pdf-render-profile-{}", id),
                             target->in_place ? exports_dir / fmt::format("pdf-export-{}.pdf", id)
                                              : atomic_write_temporary_path(target->file),
                             exports_dir / fmt::format("pdf-export-{}.lock", id)};
  const TemporariesHold held = QV_TRY(hold_work_files(work.lock));
  const std::filesystem::path record = record_of(work.lock);
  if (auto recorded = record_outside_temporary(record, work.pdf); !recorded) {
    return failure(fill_message(kRecordTemporaryPdfFailed,
                                {{"path", record.native()}, {"cause", recorded.error()}}));
  }
  if (auto written = write_file_in_place(work.html, utf8_bytes(html)); !written) {
    return failure(fill_message(kWritePdfHtmlFailed,
                                {{"path", work.html.native()}, {"cause", written.error()}}));
  }
  const auto browser = QV_TRY(find_pdf_browser());
  QV_TRY_STATUS(create_storage_directory(work.profile_dir));
  // The export keeps the stability wait however the run ended: it is one print, and the file
  // it leaves is the user's.
  QV_TRY_STATUS(
      run_pdf_job_blocking(app.runtime, browser, work.html, work.pdf, work.profile_dir, limits));
  const std::uint64_t size = QV_TRY(
      wait_for_stable_pdf(work.pdf, limits.stability_time_limit, limits.stability_poll_interval));
  QV_TRY_STATUS(check_exported_pdf(work.pdf));
  std::string file_name = QV_TRY(export_file_name(output));
  QV_TRY_STATUS(put_in_place(work.pdf, size, output, *target));
  return ExportFileResult{std::move(file_name), export_output_path_text(output), size};
}

}  // namespace qv::pdf
