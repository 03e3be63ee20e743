// The two commands that print interface HTML to PDF through the headless browser:
// generate_pdf_preview answers with the PDF's bytes and leaves no file behind;
// write_pdf_export prints into a work file beside the one the user chose and, once the print
// passed its checks, renames it over that file, so a failed export leaves an earlier file whole.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pdf/export_file_command.h"
#include "pdf/pdf_run_limits.h"
#include "platform/app_handle.h"
#include "support/json_writer.h"
#include "support/result.h"

namespace qv::pdf {

struct PdfPreviewResult {
  std::uint64_t bytes_written = 0;  // "bytesWritten": equals bytes.size()
  std::vector<std::uint8_t> bytes;  // "bytes": the whole PDF
};

// {"bytesWritten", "bytes"}: the PDF inline as an array of numbers, e.g. [37,80,68,70,45].
void write_json(JsonWriter& out, const PdfPreviewResult& result);

// The two commands print within the limits a run installed in its shared state (qv-invoke's
// test setting does), or within the defaults.
// Arguments: "html".
Result<PdfPreviewResult> generate_pdf_preview(const std::string& html, platform::AppHandle& app);
// Arguments: "outputPath", "html". The PDF extension is added or set on the path.
Result<ExportFileResult> write_pdf_export(const std::string& output_path, const std::string& html,
                                          platform::AppHandle& app);

// The same commands within the limits given.
Result<PdfPreviewResult> generate_pdf_preview_within(const std::string& html,
                                                     platform::AppHandle& app,
                                                     const PdfRunLimits& limits);
Result<ExportFileResult> write_pdf_export_within(const std::string& output_path,
                                                 const std::string& html, platform::AppHandle& app,
                                                 const PdfRunLimits& limits);

}  // namespace qv::pdf
