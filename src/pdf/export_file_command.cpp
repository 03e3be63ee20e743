#include "pdf/export_file_command.h"

#include <fmt/format.h>

#include "pdf/export_paths.h"
#include "pdf/in_place_write.h"
#include "support/display_path.h"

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
                                           app::AppHandle&) {
  const std::filesystem::path path =
      QV_TRY(resolve_export_output_path(output_path, expected_extension));
  QV_TRY_STATUS(ensure_export_parent_dir(path));
  if (auto written = write_file_in_place(path, bytes); !written) {
    return failure(fmt::format("failed to write export {}: {}", path.native(), written.error()));
  }
  std::string file_name = QV_TRY(export_file_name(path));
  return ExportFileResult{std::move(file_name), display_path(path), bytes.size()};
}

}  // namespace qv::pdf
