// write_export_file: stores the bytes of a finished export (made by the interface in any
// format) at the path the user chose, with the format's extension. Also the answer record of
// every command that writes an export file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/app_handle.h"
#include "support/json_writer.h"
#include "support/result.h"

namespace qv::pdf {

struct ExportFileResult {
  std::string file_name;            // "fileName": the final path's last component
  std::string output_path;          // "outputPath": the final path in display form
  std::uint64_t bytes_written = 0;  // "bytesWritten"
};

// {"fileName", "outputPath", "bytesWritten"}, in that order.
void write_json(JsonWriter& out, const ExportFileResult& result);

// Arguments: "outputPath", "expectedExtension" (with or without dots, any case), "bytes".
// Fails with the messages of the export path rules, or "failed to write export PATH: CAUSE".
Result<ExportFileResult> write_export_file(const std::string& output_path,
                                           const std::string& expected_extension,
                                           const std::vector<std::uint8_t>& bytes,
                                           platform::AppHandle& app);

}  // namespace qv::pdf
