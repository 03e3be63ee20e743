// One self-contained, internally consistent copy of a live SQLite database, made through
// SQLite's online backup so that writers may go on meanwhile. The copy is a single file in
// journal mode DELETE that passed its integrity check and was flushed to disk; on failure it
// does not exist. The source is only read. Where a reader can do without a file of its own, the
// live database can also be read in place, under one read transaction that pins its pages.
#pragma once

#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "storage/sqlite.h"
#include "support/result.h"

namespace qv::storage {

struct ConsistentCopyLimits {
  int pages_per_step = 128;
  std::chrono::milliseconds busy_wait{20};
  std::chrono::milliseconds whole_copy{15000};
};

// `destination` must not exist yet.
Status create_consistent_db_snapshot(const std::filesystem::path& source,
                                     const std::filesystem::path& destination,
                                     const ConsistentCopyLimits& limits = {});

// The same copy for scratch, read once and removed at once: never flushed to disk (the copy does
// not wait for the disk) and not yet checked. Its open connection comes back for
// check_db_copy_integrity, which may then run beside other work; on failure the file is removed.
Result<SqliteConnection> create_scratch_db_copy(const std::filesystem::path& source,
                                                const std::filesystem::path& destination,
                                                const ConsistentCopyLimits& limits = {});
// "PRAGMA integrity_check(1)" of a copy; "数据库快照完整性校验失败" unless it passes.
Status check_db_copy_integrity(sqlite3* copy);

// The live database read in place instead of copied: one read transaction on a connection of its
// own, taken while the database is in WAL mode and its log holds no frame (a checkpoint empties
// it first). The transaction then reads the database file alone, and no checkpoint may write
// into that file until it ends, so the file's bytes are the transaction's view, the same pages a
// copy would get. The caller holds the workspace database's share while it lives.
struct PinnedDatabaseRead {
  SqliteConnection connection;  // in its read transaction; for check_db_copy_integrity
  sqlite3_file* file = nullptr;  // the database file, read byte for byte
  std::uint64_t bytes = 0;       // the transaction's pages
};

// Nothing (and no transaction left open) when the database is not in WAL mode, a writer came
// between the checkpoint and the transaction, or anything failed: the caller then makes a copy,
// which reports what is wrong. Never waits for a lock.
std::optional<PinnedDatabaseRead> pin_database_read(const std::filesystem::path& source);

// Bytes of the pinned database from `offset`, at most up to its end (0 there). The header's file
// format bytes read as those of journal mode DELETE, which a copy has: its reader needs no log.
Result<std::size_t> read_pinned_database(const PinnedDatabaseRead& pinned, char* buffer,
                                         std::size_t size, std::uint64_t offset);

// The bytes of a consistent copy of the workspace database, made through a temporary file
// "backups/snapshot-db-UUID.db" under the workspace root that is always removed again.
Result<std::string> read_consistent_db_snapshot_bytes(const std::filesystem::path& workspace_root);

// SQLite's own text for the connection's last failure ("database is locked"), no prefix.
std::string db_error_to_string(sqlite3* connection);

}  // namespace qv::storage
