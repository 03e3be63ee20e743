#include "pdf/export_file_command.h"

#include <fmt/format.h>

#include "pdf/export_destination.h"
#include "pdf/export_paths.h"
#include "pdf/pdf_work_folders.h"
#include "support/abandoned_temporaries.h"
#include "support/atomic_write.h"
#include "support/ids.h"

namespace qv::pdf {
namespace {

// The record of one export's temporary file, removed when the export ends however it ends.
struct ExportFileRecord {
  std::filesystem::path lock;
  std::filesystem::path record;
  ~ExportFileRecord() {
    std::error_code ignored;
    std::filesystem::remove(record, ignored);
    std::filesystem::remove(lock, ignored);
  }
};

}  // namespace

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
  auto target = resolve_export_destination(path);
  if (!target) {
    return failure(fmt::format("failed to write export {}: {}", path.native(), target.error()));
  }
  // Written beside the target and renamed over it, so a failure leaves an earlier file whole.
  // The temporary file's name is recorded in the cache first, so that a start after a kill
  // removes it from the user's folder.
  const std::string_view content(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const std::filesystem::path temporary = atomic_write_temporary_path(target->file);
  const std::filesystem::path exports_dir = QV_TRY(resolve_exports_dir());
  const std::string id = new_uuid_v4();
  const std::filesystem::path lock = exports_dir / fmt::format("export-file-{}.lock", id);
  const std::filesystem::path record = exports_dir / fmt::format("export-file-{}.path", id);
  const ExportFileRecord cleanup{lock, record};
  auto held = hold_temporaries(lock);
  if (!held) {
    return failure(fmt::format("failed to write export {}: {}", path.native(), held.error()));
  }
  if (auto recorded = record_outside_temporary(record, temporary); !recorded) {
    return failure(fmt::format("failed to write export {}: {}", path.native(), recorded.error()));
  }
  if (auto written = replace_file_atomically_through(target->file, content, temporary); !written) {
    return failure(fmt::format("failed to write export {}: {}", path.native(), written.error()));
  }
  std::string file_name = QV_TRY(export_file_name(path));
  return ExportFileResult{std::move(file_name), export_output_path_text(path), bytes.size()};
}

}  // namespace qv::pdf
