// write_template_validation_export: stores an HTML rendering of a template validation document,
// at the path the caller names or, without one, under a safe name in the workspace's exports
// folder, where it never overwrites an earlier export.
#pragma once

#include <optional>
#include <string>

#include "pdf/export_file_command.h"
#include "platform/app_handle.h"
#include "support/result.h"

namespace qv::pdf {

// The file name used in the exports folder: only ASCII letters, digits, "-", "_" and "."
// kept, ".html" added unless present, and "export" put before a leading dot.
std::string template_export_file_name(std::string_view requested);

// Arguments: "fileName", "outputPath" (a blank one counts as absent), "html".
Result<ExportFileResult> write_template_validation_export(
    const std::optional<std::string>& file_name, const std::optional<std::string>& output_path,
    const std::string& html, platform::AppHandle& app);

}  // namespace qv::pdf
