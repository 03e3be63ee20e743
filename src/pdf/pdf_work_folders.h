// The cache folders where prints are made: throw-away preview files and the work files of PDF
// exports, under the app cache dir ($XDG_CACHE_HOME, else ~/.cache, joined with the app id).
#pragma once

#include <filesystem>
#include <string_view>

#include "support/result.h"

namespace qv::pdf {

// Fails with "failed to resolve app cache dir: …" when neither XDG_CACHE_HOME nor HOME names
// an absolute folder. Creates nothing.
Result<std::filesystem::path> resolve_app_cache_dir();

// <app cache dir>/exports/previews, created.
Result<std::filesystem::path> resolve_preview_dir();

// <app cache dir>/exports, created.
Result<std::filesystem::path> resolve_exports_dir();

// The three items of one preview, and the lock file the preview holds while they exist.
struct PreviewFilePaths {
  std::filesystem::path html;         // preview-<id>.html
  std::filesystem::path pdf;          // preview-<id>.pdf
  std::filesystem::path profile_dir;  // preview-render-profile-<id>
  std::filesystem::path lock;         // preview-<id>.lock
};

PreviewFilePaths preview_file_paths(const std::filesystem::path& preview_dir, std::string_view id);

// Removes the HTML file, the PDF file, the profile directory with its contents and the lock
// file, in that order, ignoring every error.
void remove_preview_files(const PreviewFilePaths& paths);

// Writes `record` (a "<set>.path" file of a held set in the exports folder) naming the
// temporary file an export is about to make beside the user's file, so that a start after a
// kill finds and removes it. The bare cause on failure.
Status record_outside_temporary(const std::filesystem::path& record,
                                const std::filesystem::path& temporary);

// Removes what killed previews and exports left in the cache folders: every preview or export
// work item that no running print or export holds, with the temporary files their records
// name. Creates nothing.
void remove_abandoned_print_files();

}  // namespace qv::pdf
