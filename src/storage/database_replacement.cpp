/*
 * Swaps database files with plain file system calls, without opening a database connection.
 * copy_database_into_place calls write_flushed_copy and goes on to replace_database_files once
 * that has succeeded, so a failed copy leaves the live database and its companions as they were.
 * The first failing step ends the call with a message naming its path and cause.
 */
#include "storage/database_replacement.h"

#include <sys/stat.h>

#include <system_error>

#include "storage/sidecar_files.h"
#include "storage/storage_messages.h"
#include "support/atomic_write.h"

namespace qv::storage {

namespace fs = std::filesystem;

bool file_entry_exists(const fs::path& path) {
  struct stat metadata {};
  // A link whose target is gone still counts as an entry, which stat would miss.
  return ::lstat(path.c_str(), &metadata) == 0;
}

Status remove_file_entry(const fs::path& path) {
  std::error_code error;
  // remove gives false without an error when the entry vanished after the check, and that counts
  // as success.
  if (file_entry_exists(path) && !fs::remove(path, error) && error) {
    return failure(
        fill_message(kRemoveFileFailed, {{"path", path.native()}, {"cause", error.message()}}));
  }
  return {};
}

Status replace_database_files(const fs::path& database, const fs::path* replacement) {
  // The companions go before the rename; a crash after the opposite order could leave the new file
  // beside the old log.
  for (const char* suffix : {"-wal", "-shm"}) {
    QV_TRY_STATUS(remove_file_entry(sidecar_path(database, suffix)));
  }
  if (replacement == nullptr) {
    QV_TRY_STATUS(remove_file_entry(database));
  } else {
    std::error_code error;
    fs::rename(*replacement, database, error);
    if (error) {
      return failure(fill_message(kRestoreDatabaseFailed,
                                  {{"path", database.native()}, {"cause", error.message()}}));
    }
  }
  // The rename lives in the folder's own data, so a failure here is reported although the new file
  // is already in place.
  if (auto flushed = flush_folder_to_disk(database.parent_path()); !flushed) {
    return failure(fill_message(
        kFlushFileFailed, {{"path", database.parent_path().native()}, {"cause", flushed.error()}}));
  }
  return {};
}

Status write_flushed_copy(const fs::path& source, const fs::path& scratch) {
  // copy_file with no options refuses an existing target.
  QV_TRY_STATUS(remove_file_entry(scratch));
  std::error_code error;
  fs::copy_file(source, scratch, error);
  if (error)
    return failure(
        fill_message(kCopyFailed, {{"path", source.native()}, {"cause", error.message()}}));
  if (auto flushed = flush_file_to_disk(scratch); !flushed) {
    return failure(
        fill_message(kFlushFileFailed, {{"path", scratch.native()}, {"cause", flushed.error()}}));
  }
  return {};
}

Status copy_database_into_place(const fs::path& source, const fs::path& database,
                                const fs::path& scratch) {
  QV_TRY_STATUS(write_flushed_copy(source, scratch));
  return replace_database_files(database, &scratch);
}

}  // namespace qv::storage
