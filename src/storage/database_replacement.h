// Putting another database file in the place of a live one so that a crash at any moment leaves
// the old database or the new one, whole: the new bytes are complete and flushed in a file of
// their own first, the live database's -wal and -shm go (a stale -wal would be replayed into
// the new file at its next open), and one rename makes the new file live, the folder flushed.
// The caller keeps every connection to the database closed meanwhile.
#pragma once

#include <filesystem>

#include "support/result.h"

namespace qv::storage {

// Whether the path's own entry (a link itself) exists, and its removal when it does ("failed to
// remove PATH: CAUSE"), for the files beside a database.
bool file_entry_exists(const std::filesystem::path& path);
Status remove_file_entry(const std::filesystem::path& path);

// `replacement` (on the same file system) renamed into place; without one the database and its
// companions are only removed.
Status replace_database_files(const std::filesystem::path& database,
                              const std::filesystem::path* replacement);

// A byte copy of `source` at `scratch` (replacing a leftover there), flushed to disk.
Status write_flushed_copy(const std::filesystem::path& source, const std::filesystem::path& scratch);

// write_flushed_copy to `scratch`, then renamed into place as above; `source` stays as it is.
Status copy_database_into_place(const std::filesystem::path& source,
                                const std::filesystem::path& database,
                                const std::filesystem::path& scratch);

}  // namespace qv::storage
