/*
 * Turns the path text a user asked for into the path an export is written to, and gives that path
 * back as text for the answer. resolve_export_output_path cleans the extension, trims the path and
 * joins the two through with_export_extension. ensure_export_parent_dir has to run on the result
 * before anything is written there, and export_file_name names the file in the answer. No state is
 * kept between calls.
 */
#include "pdf/export_paths.h"

#include "pdf/pdf_messages.h"
#include "support/directories.h"
#include "support/display_path.h"
#include "support/unicode_trim.h"

namespace qv::pdf {
namespace {

char ascii_lower(char character) {
  return (character >= 'A' && character <= 'Z') ? static_cast<char>(character - 'A' + 'a')
                                                : character;
}

std::string ascii_lowercase(std::string_view text) {
  std::string lowered(text);
  for (char& character : lowered) {
    character = ascii_lower(character);
  }
  return lowered;
}

// filename() is empty for "/tmp/" and ".." for "/tmp/..", so neither names a file that could be
// written.
bool has_last_component(const std::filesystem::path& path) {
  const std::filesystem::path name = path.filename();
  return !name.empty() && name != "." && name != "..";
}

}  // namespace

Result<std::string> normalize_export_extension(std::string_view raw_extension) {
  std::string_view extension = support::trim_unicode_whitespace(raw_extension);
  // "..PDF" loses both dots here and is lowered to "pdf" below; "tar.gz" keeps its inner dot and
  // is refused.
  while (extension.starts_with('.')) {
    extension.remove_prefix(1);
  }
  const std::string normalized = ascii_lowercase(extension);
  const bool plain =
      !normalized.empty() &&
      normalized.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789") == std::string::npos;
  if (!plain) {
    return failure(fill_message(kInvalidExportExtension, "extension", raw_extension));
  }
  return normalized;
}

std::filesystem::path with_export_extension(const std::filesystem::path& path,
                                            std::string_view extension) {
  if (!has_last_component(path)) {
    return path;
  }
  // extension() keeps the dot: "" for "cv" and ".profile", "." for "cv.".
  const std::string current = path.extension().string();
  // For "a.PDF" the lowered tail equals "pdf", so the user's spelling stays. The given extension
  // must already be lower case and without a dot, or nothing matches.
  if (current.size() > 1 && ascii_lowercase(current.substr(1)) == extension) {
    return path;
  }
  std::filesystem::path replaced = path;
  // Only the last extension goes: "report.v2.txt" becomes "report.v2.pdf".
  replaced.replace_extension(std::string(extension));
  return replaced;
}

Result<std::filesystem::path> resolve_export_output_path(std::string_view requested_path,
                                                         std::string_view expected_extension) {
  const std::string extension = QV_TRY(normalize_export_extension(expected_extension));
  const std::string_view trimmed = support::trim_unicode_whitespace(requested_path);
  if (trimmed.empty()) {
    return failure(std::string(kExportPathEmpty));
  }
  return with_export_extension(std::filesystem::path(std::string(trimmed)), extension);
}

Status ensure_export_parent_dir(const std::filesystem::path& path) {
  const std::filesystem::path parent = path.parent_path();
  // A bare "cv.pdf" has an empty parent and stops here; "out/cv.pdf" has one and is refused below
  // as relative.
  if (!has_last_component(path) || parent.empty()) {
    return failure(std::string(kExportPathWithoutParent));
  }
  // A relative path would land wherever the program happened to be started.
  if (!path.is_absolute()) {
    return failure(std::string(kExportPathNotAbsolute));
  }
  return create_storage_directory(parent);
}

std::string export_output_path_text(const std::filesystem::path& path) {
  return utf8_lossy(path.native());
}

Result<std::string> export_file_name(const std::filesystem::path& path) {
  if (!has_last_component(path)) {
    return failure(std::string(kExportPathWithoutFileName));
  }
  return utf8_lossy(path.filename().native());
}

}  // namespace qv::pdf
