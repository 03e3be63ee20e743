/*
 * Picks where an HTML export goes, then writes it through the export destination helpers. A path
 * from the caller only gets its extension set; a bare file name is cleaned and placed in the
 * workspace's exports folder. Both choices yield an ExportTarget, so creating the parent folder,
 * writing and reporting are the same for either.
 */
#include "pdf/template_validation_export.h"

#include <fmt/format.h>

#include "pdf/export_destination.h"
#include "pdf/export_paths.h"
#include "pdf/file_presence.h"
#include "pdf/outside_file_write.h"
#include "pdf/pdf_messages.h"
#include "pdf/pdf_work_folders.h"
#include "platform/paths.h"
#include "support/clock.h"
#include "support/directories.h"
#include "support/unicode_trim.h"

namespace qv::pdf {
namespace {

bool is_kept_name_character(char character) {
  return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z') ||
         (character >= '0' && character <= '9') || character == '-' || character == '_' ||
         character == '.';
}

bool ends_with_html_any_case(std::string_view name) {
  // For a shorter name, size() - 5 would wrap around and substr would throw.
  if (name.size() < 5) {
    return false;
  }
  std::string tail(name.substr(name.size() - 5));
  for (char& character : tail) {
    if (character >= 'A' && character <= 'Z') {
      character = static_cast<char>(character - 'A' + 'a');
    }
  }
  return tail == ".html";
}

struct ExportTarget {
  std::filesystem::path path;
  std::string file_name;
};

Result<ExportTarget> named_target(std::string_view output_path) {
  std::filesystem::path path =
      with_export_extension(std::filesystem::path(std::string(output_path)), "html");
  std::string file_name = QV_TRY(export_file_name(path));
  return ExportTarget{std::move(path), std::move(file_name)};
}

// If "a.html" is taken, the name becomes "a-1700000000000.html" at that epoch millisecond. The
// loop drops repeated endings, so "a.html.html" also yields the stem "a". The stem can't run
// empty, because template_export_file_name never returns a name that starts with a dot.
Result<ExportTarget> exports_folder_target(std::string_view requested_name) {
  const std::filesystem::path root = QV_TRY(platform::resolve_workspace_root());
  const std::filesystem::path folder = root / "exports";
  QV_TRY_STATUS(create_storage_directory(folder));
  std::string name = template_export_file_name(requested_name);
  if (entry_exists(folder / name)) {
    std::string_view stem = name;
    while (stem.ends_with(".html")) {
      stem.remove_suffix(5);
    }
    const std::int64_t ms = QV_TRY(now_epoch_ms());
    name = fmt::format("{}-{}.html", stem, ms);
  }
  return ExportTarget{folder / name, name};
}

}  // namespace

// Slashes are dropped, so the result is a single name inside the folder: "../x" becomes "..x",
// then "..x.html", then "export..x.html". The dot test must follow the added ending, since an
// empty request turns into ".html" and only then into "export.html".
std::string template_export_file_name(std::string_view requested) {
  std::string name;
  for (const char character : requested) {
    if (is_kept_name_character(character)) {
      name += character;
    }
  }
  if (!ends_with_html_any_case(name)) {
    name += ".html";
  }
  if (name.starts_with('.')) {
    name.insert(0, "export");
  }
  return name;
}

Result<ExportFileResult> write_template_validation_export(
    const std::optional<std::string>& file_name, const std::optional<std::string>& output_path,
    const std::string& html, platform::AppHandle&) {
  // The view points into output_path, which outlives it. A path of blanks trims to empty and
  // selects the exports folder; without a file name as well, the export is called "export.html".
  const std::string_view requested_path =
      output_path ? support::trim_unicode_whitespace(*output_path) : std::string_view();
  const ExportTarget target =
      QV_TRY(requested_path.empty() ? exports_folder_target(file_name.value_or(""))
                                    : named_target(requested_path));
  QV_TRY_STATUS(ensure_export_parent_dir(target.path));
  const auto refused = [&target](const std::string& cause) {
    return failure(fill_message(kWriteTemplateExportFailed,
                                {{"path", target.path.native()}, {"cause", cause}}));
  };
  const auto destination = resolve_export_destination(target.path);
  if (!destination) return refused(destination.error());
  // The exports folder under the app cache, not the workspace's folder of the same name.
  const std::filesystem::path exports_dir = QV_TRY(resolve_exports_dir());
  // Written beside the target and renamed over it where it can be, so a failure leaves an
  // earlier file whole.
  if (auto written = write_export_destination(*destination, html, exports_dir); !written) {
    return refused(written.error());
  }
  // The size reported is the HTML's length in bytes, not in characters.
  return ExportFileResult{target.file_name, export_output_path_text(target.path), html.size()};
}

}  // namespace qv::pdf
