/*
 * Creates folders through one helper that takes the wording of its failure as a parameter; the
 * parent variant first checks the form of the path.
 */
#include "support/directories.h"

#include <system_error>

#include "support/file_messages.h"

namespace qv {
namespace {

Status create_all(const std::filesystem::path& folder, std::string_view message) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  // A file standing where the folder should be is no success, whatever the library says.
  if (!error && !std::filesystem::is_directory(folder, error)) {
    // Set last, because is_directory writes to the same error variable and clears it when its
    // look-up succeeds.
    error = std::make_error_code(std::errc::not_a_directory);
  }
  if (error) {
    return failure(fill_message(message, {{"path", folder.native()}, {"cause", error.message()}}));
  }
  return {};
}

}  // namespace

Status create_storage_directory(const std::filesystem::path& folder) {
  return create_all(folder, kCreateStorageDirectoryFailed);
}

Status create_directory(const std::filesystem::path& folder) {
  return create_all(folder, kCreateDirectoryFailed);
}

Status ensure_parent_directory(const std::filesystem::path& file) {
  // Refuses an empty path, "/" and "data/", none of which names a file.
  if (file.empty() || !file.has_filename() || file == file.root_path()) {
    return failure(fill_message(kPathWithoutParent, "path", file.native()));
  }
  const std::filesystem::path parent = file.parent_path();
  if (parent.empty()) return {};
  // Qualified, since the argument's type also brings std::filesystem::create_directory into the
  // look-up and the call would be ambiguous.
  return qv::create_directory(parent);
}

}  // namespace qv
