#include "storage/sidecar_files.h"

#include <system_error>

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
    if (!error && std::filesystem::exists(status)) return true;
  }
  return false;
}

}  // namespace qv::storage
