/*
 * Writes an export's bytes to the requested path and reports the file name, path and size. The
 * path is resolved against the expected extension, its parent folder is ensured, the file to
 * replace is determined, and only then are the bytes written. The first step that fails ends the
 * export with its error.
 */
#include "pdf/export_file_command.h"

#include "pdf/export_destination.h"
#include "pdf/export_paths.h"
#include "pdf/outside_file_write.h"
#include "pdf/pdf_messages.h"
#include "pdf/pdf_work_folders.h"

namespace qv::pdf {

void write_json(JsonWriter& out, const ExportFileResult& result) {
  JsonObjectWriter object(out);
  object.member("fileName", result.file_name);
  object.member("outputPath", result.output_path);
  object.member("bytesWritten", result.bytes_written);
}

Result<ExportFileResult> write_export_file(const std::string& output_path,
                                           const std::string& expected_extension,
                                           const std::vector<std::uint8_t>& bytes,
                                           platform::AppHandle&) {
  const std::filesystem::path path =
      QV_TRY(resolve_export_output_path(output_path, expected_extension));
  QV_TRY_STATUS(ensure_export_parent_dir(path));
  // Not passed on by QV_TRY like the steps around it: the error is a bare cause, so the path is
  // added to the message here.
  auto target = resolve_export_destination(path);
  if (!target) {
    return failure(
        fill_message(kWriteExportFailed, {{"path", path.native()}, {"cause", target.error()}}));
  }
  // Written beside the target and renamed over it where it can be, so a failure leaves an
  // earlier file whole.
  const std::string_view content(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const std::filesystem::path exports_dir = QV_TRY(resolve_exports_dir());
  if (auto written = write_export_destination(*target, content, exports_dir); !written) {
    return failure(
        fill_message(kWriteExportFailed, {{"path", path.native()}, {"cause", written.error()}}));
  }
  // Name and path are taken from the requested path, not from target->file, so an export through a
  // symbolic link reports the link and not the file behind it.
  std::string file_name = QV_TRY(export_file_name(path));
  return ExportFileResult{std::move(file_name), export_output_path_text(path), bytes.size()};
}

}  // namespace qv::pdf
