/*
 * Builds the paths of SQLite's side files by appending a suffix to the whole database path, and
 * checks them on disk. Nothing is opened or changed; the checks only look at file types.
 */
#include "storage/sidecar_files.h"

#include <system_error>

#include "support/file_text.h"

namespace qv::storage {

std::filesystem::path sidecar_path(const std::filesystem::path& database, std::string_view suffix) {
  std::filesystem::path side = database;
  side += suffix;
  return side;
}

bool any_sidecar_exists(const std::filesystem::path& database,
                        std::span<const std::string_view> suffixes) {
  for (std::string_view suffix : suffixes) {
    std::error_code error;
    const auto status = std::filesystem::status(sidecar_path(database, suffix), error);
    // The error_code overload does not throw; an error or a missing file just moves on to the next
    // suffix.
    if (!error && std::filesystem::exists(status)) return true;
  }
  return false;
}

Status require_regular_database_files(const std::filesystem::path& database) {
  // The database comes first, so its failure is the one reported when a side file is bad too.
  if (auto checked = require_regular_file_or_absent(database); !checked) {
    return failure(database.native() + ": " + checked.error());
  }
  for (std::string_view suffix : kSidecarSuffixes) {
    const std::filesystem::path side = sidecar_path(database, suffix);
    if (auto checked = require_regular_file_or_absent(side); !checked) {
      return failure(side.native() + ": " + checked.error());
    }
  }
  return {};
}

}  // namespace qv::storage
