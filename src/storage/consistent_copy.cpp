/*
 * Gets a consistent image of a SQLite database that may be in use, in one of two ways. The first
 * copies it through SQLite's backup interface into a new file, either checked and flushed as a
 * snapshot or left open as a scratch copy. The second makes no copy: it empties the write-ahead
 * log, holds a read transaction so the main file stays still, and reads that file's bytes
 * directly. The pinned read gives up with an empty optional whenever one of its conditions does
 * not hold. Copies that fail are removed, so a destination file is left behind only on success.
 */
#include "storage/consistent_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <thread>

#include "storage/sidecar_files.h"
#include "storage/sqlite.h"
#include "storage/storage_messages.h"
#include "storage/workspace_database.h"
#include "storage/workspace_database_gate.h"
#include "support/directories.h"
#include "support/file_text.h"
#include "support/ids.h"

namespace qv::storage {
namespace {

// Finishing the backup also ends its hold on both databases, so it has to happen on every way out
// of run_backup, the early returns included.
struct BackupFinisher {
  void operator()(sqlite3_backup* backup) const { sqlite3_backup_finish(backup); }
};
using SqliteBackup = std::unique_ptr<sqlite3_backup, BackupFinisher>;

Result<SqliteConnection> open_connection(const std::filesystem::path& path, int flags) {
  QV_TRY_STATUS(require_regular_database_files(path));
  sqlite3* raw = nullptr;
  const int opened = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
  // Owned before the result is checked, because SQLite usually hands out a handle even when
  // opening fails and it still has to be closed. Without a handle there is no connection to ask,
  // so the text comes from the code alone.
  SqliteConnection connection(raw);
  if (opened != SQLITE_OK) {
    return failure(raw != nullptr ? db_error_to_string(raw) : sqlite3_errstr(opened));
  }
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, kBusyTimeoutMs);
  return connection;
}

// Answers the first column of the first row as text, numbers included. SQL NULL becomes an empty
// string; a statement that gives no row counts as a failure.
Result<std::string> pragma_text(sqlite3* connection, const char* sql) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(connection, sql, -1, &raw, nullptr) != SQLITE_OK) {
    return failure(db_error_to_string(connection));
  }
  SqliteStatement statement(raw);
  if (sqlite3_step(raw) != SQLITE_ROW) return failure(db_error_to_string(connection));
  const unsigned char* text = sqlite3_column_text(raw, 0);
  return std::string(text != nullptr ? reinterpret_cast<const char*>(text) : "");
}

// Steps the backup to its end, within the time limit; the destination's error text on failure.
Status run_backup(sqlite3* destination, sqlite3* source, const ConsistentCopyLimits& limits) {
  SqliteBackup backup(sqlite3_backup_init(destination, "main", source, "main"));
  // When the backup cannot start, SQLite records the reason in the destination connection, not in
  // the source.
  if (!backup) return failure(db_error_to_string(destination));
  const auto started = std::chrono::steady_clock::now();
  while (true) {
    // Copies at most pages_per_step pages, then lets go of the source's read lock, so other
    // connections can write between two steps.
    const int stepped = sqlite3_backup_step(backup.get(), limits.pages_per_step);
    if (stepped == SQLITE_DONE) return {};
    // Extended codes carry the primary code in the low byte: 261, SQLITE_BUSY_RECOVERY, masks to
    // 5, SQLITE_BUSY. Comparing the full code would turn such a passing lock into a failure.
    const int primary = stepped & 0xff;
    const bool busy = primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
    if (stepped != SQLITE_OK && !busy) {
      // The backup's own code is the failure; the destination may not have recorded it.
      backup.reset();
      // "not an error" is SQLite's text for a connection with no error recorded; the step's own
      // code then supplies the message.
      const std::string text = db_error_to_string(destination);
      return failure(text == "not an error" ? sqlite3_errstr(stepped) : text);
    }
    // Checked after steps that made progress too: a write by another connection can make SQLite
    // start the backup over, so progress alone does not promise an end. A running step is not cut
    // short, so the copy may overrun the limit by one step.
    if (std::chrono::steady_clock::now() - started >= limits.whole_copy) {
      return failure(std::string(kDatabaseBusy));
    }
    if (busy) std::this_thread::sleep_for(limits.busy_wait);
  }
}

// The backup into the new, empty destination, switched to journal mode DELETE; its open
// connection. `flushed` false lets the destination's commits skip waiting for the disk.
Result<SqliteConnection> fill_destination(const std::filesystem::path& destination,
                                          sqlite3* source, const ConsistentCopyLimits& limits,
                                          bool flushed) {
  auto connection = QV_TRY(open_connection(
      destination, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI |
                       SQLITE_OPEN_NOMUTEX));
  // Has to be set before the backup writes its pages. Such a copy may not survive a power loss,
  // which is acceptable only for a scratch file.
  if (!flushed) QV_TRY_STATUS(execute_batch(connection.get(), "PRAGMA synchronous=OFF"));
  QV_TRY_STATUS(run_backup(connection.get(), source, limits));
  const auto journal_mode = QV_TRY(pragma_text(connection.get(), "PRAGMA journal_mode=DELETE"));
  if (journal_mode != "delete") return failure(std::string(kSnapshotIntegrityFailed));
  return connection;
}

// Opens a descriptor of its own, which is enough because fsync flushes the file's data whichever
// descriptor wrote it.
Status flush_to_disk(const std::filesystem::path& destination) {
  const int fd = ::open(destination.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return failure(fill_message(kSyncSnapshotFailed, "cause", std::strerror(errno)));
  const int synced = ::fsync(fd);
  // Kept before the close, which may overwrite errno.
  const int sync_error = errno;
  ::close(fd);
  if (synced != 0)
    return failure(fill_message(kSyncSnapshotFailed, "cause", std::strerror(sync_error)));
  return {};
}

// The copy's steps up to a filled destination; the destination is removed on any failure after
// it was created.
Result<SqliteConnection> copy_into_new_file(const std::filesystem::path& source,
                                            const std::filesystem::path& destination,
                                            const ConsistentCopyLimits& limits, bool flushed) {
  QV_TRY_STATUS(ensure_parent_directory(destination));
  // Opened before the destination is created, so a source that cannot be opened leaves no empty
  // file behind.
  auto source_connection = open_connection(source, SQLITE_OPEN_READONLY);
  if (!source_connection)
    return failure(fill_message(kOpenSourceFailed, "cause", source_connection.error()));

  // O_EXCL makes an existing file an error, so the copy never overwrites one and the cleanup below
  // removes only a file created here. SQLite then opens the empty file as a new database.
  const int fd = ::open(destination.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return failure(fill_message(kCreateStagedFailed, "cause", std::strerror(errno)));
  ::close(fd);

  auto filled = fill_destination(destination, source_connection->get(), limits, flushed);
  // The destination's connection was closed when fill_destination returned its error, so nothing
  // here still holds the file.
  if (!filled) {
    std::error_code ignored;
    std::filesystem::remove(destination, ignored);
  }
  return filled;
}

}  // namespace

std::string db_error_to_string(sqlite3* connection) { return sqlite3_errmsg(connection); }

Status check_db_copy_integrity(sqlite3* copy) {
  // The argument 1 stops the check at the first problem; a sound database answers the single row
  // "ok".
  const auto integrity = QV_TRY(pragma_text(copy, "PRAGMA integrity_check(1)"));
  if (integrity != "ok") return failure(std::string(kSnapshotIntegrityFailed));
  return {};
}

// Each early return drops `pinned`, which closes the connection and ends any transaction on it;
// the caller then has to take the copying way. On success the connection must stay open for as
// long as the file is read, since its transaction is what holds the file still.
std::optional<PinnedDatabaseRead> pin_database_read(const std::filesystem::path& source) {
  PinnedDatabaseRead pinned;
  // Opened for writing although the data is only read: the checkpoint moves the log's frames into
  // the main file.
  auto opened = open_connection(source, SQLITE_OPEN_READWRITE);
  if (!opened) return std::nullopt;
  pinned.connection = std::move(*opened);
  sqlite3* connection = pinned.connection.get();
  // A busy database is no error here: the copy is the way past it.
  sqlite3_busy_timeout(connection, 0);
  const auto mode = pragma_text(connection, "PRAGMA journal_mode");
  if (!mode || *mode != "wal") return std::nullopt;
  // Whether it emptied the log is seen below; a busy checkpoint leaves frames there.
  (void)pragma_text(connection, "PRAGMA wal_checkpoint(TRUNCATE)");
  // BEGIN takes no lock by itself; the SELECT is the first read and starts the read transaction.
  // Both must follow the checkpoint, which could not empty the log past this connection's own
  // reader.
  if (!execute_batch(connection, "BEGIN") ||
      !pragma_text(connection, "SELECT count(*) FROM sqlite_schema")) {
    return std::nullopt;
  }
  // The log cannot be emptied while a transaction reads frames from it: empty now, it was empty
  // when the transaction began, which then took the lock that keeps checkpoints out of the file.
  struct stat log {};
  const std::string log_path = source.native() + "-wal";
  // A log that exists must have size 0, and a missing one counts as empty. Any other stat error
  // leaves the state unknown and gives up.
  if (::stat(log_path.c_str(), &log) == 0 ? log.st_size != 0 : errno != ENOENT) {
    return std::nullopt;
  }
  const auto page_size = pragma_text(connection, "PRAGMA page_size");
  const auto page_count = pragma_text(connection, "PRAGMA page_count");
  if (!page_size || !page_count) return std::nullopt;
  // The size as the transaction sees it: 4096-byte pages times 250 pages is 1,024,000 bytes. Text
  // without digits gives 0, which is refused below.
  pinned.bytes = std::strtoull(page_size->c_str(), nullptr, 10) *
                 std::strtoull(page_count->c_str(), nullptr, 10);
  // The file object belongs to the connection and is valid only while that is open, which is why
  // the two travel together in `pinned`.
  if (sqlite3_file_control(connection, "main", SQLITE_FCNTL_FILE_POINTER, &pinned.file) !=
          SQLITE_OK ||
      pinned.file == nullptr || pinned.file->pMethods == nullptr) {
    return std::nullopt;
  }
  sqlite3_int64 file_size = 0;
  // The file may be longer than the database but not shorter, or reads within `bytes` would run
  // past its end.
  if (pinned.bytes == 0 || pinned.file->pMethods->xFileSize(pinned.file, &file_size) != SQLITE_OK ||
      static_cast<std::uint64_t>(file_size) < pinned.bytes) {
    return std::nullopt;
  }
  return pinned;
}

// Meant to be called with a growing offset until it answers 0. The count is the smallest of the
// buffer's room, the bytes left and the largest int, which is the type xRead takes: with 1,024,000
// bytes, offset 1,000,000 and room for 65,536 it reads 24,000.
Result<std::size_t> read_pinned_database(const PinnedDatabaseRead& pinned, char* buffer,
                                         std::size_t size, std::uint64_t offset) {
  if (offset >= pinned.bytes) return 0;
  const auto count = static_cast<int>(std::min<std::uint64_t>(
      {size, pinned.bytes - offset, std::uint64_t{std::numeric_limits<int>::max()}}));
  // SQLite's file methods report a short read as an error, so on success the buffer holds the full
  // count.
  if (pinned.file->pMethods->xRead(pinned.file, buffer, count,
                                   static_cast<sqlite3_int64>(offset)) != SQLITE_OK) {
    return failure(std::string(kReadDatabaseForSnapshotFailed));
  }
  // Offsets 18 and 19: the write and read versions, 2 in WAL mode and 1 in journal mode DELETE.
  for (std::uint64_t at = 18; at <= 19; ++at) {
    // The two bytes may fall into different reads: a read from offset 0 changes buffer[18] and
    // buffer[19], one starting at 19 changes only buffer[0]. The bytes go out without a log, so
    // the header must not announce WAL mode.
    if (at >= offset && at < offset + static_cast<std::uint64_t>(count)) buffer[at - offset] = 1;
  }
  return static_cast<std::size_t>(count);
}

Status create_consistent_db_snapshot(const std::filesystem::path& source,
                                     const std::filesystem::path& destination,
                                     const ConsistentCopyLimits& limits) {
  auto copy = QV_TRY(copy_into_new_file(source, destination, limits, true));
  Status made = check_db_copy_integrity(copy.get());
  // Closed before the flush, which opens and closes the same file: closing any descriptor of a
  // file drops the process's POSIX locks on it, and those would be SQLite's.
  copy.reset();
  if (made) made = flush_to_disk(destination);
  if (!made) {
    std::error_code ignored;
    std::filesystem::remove(destination, ignored);
  }
  return made;
}

// Skips the integrity check and the flush and hands back the open connection. After a success
// nothing here removes the file.
Result<SqliteConnection> create_scratch_db_copy(const std::filesystem::path& source,
                                                const std::filesystem::path& destination,
                                                const ConsistentCopyLimits& limits) {
  return copy_into_new_file(source, destination, limits, false);
}

Result<std::string> read_consistent_db_snapshot_bytes(const std::filesystem::path& workspace_root) {
  // The fresh UUID keeps simultaneous calls from choosing the same file, which the exclusive
  // create would refuse.
  const auto copy = workspace_root / "backups" / ("snapshot-db-" + new_uuid_v4() + ".db");
  // The live database is read through a connection of its own: it shares the gate like any.
  const WorkspaceDatabaseShare share = share_workspace_database();
  auto made = create_consistent_db_snapshot(workspace_root / "tessmire.db", copy);
  Result<std::string> bytes = failure("");
  if (!made) {
    bytes = failure(made.error());
  } else {
    auto read = read_file_bytes(copy, std::numeric_limits<std::size_t>::max());
    bytes =
        read ? std::move(read) : failure(fill_message(kReadSnapshotFailed, "cause", read.error()));
  }
  std::error_code ignored;
  // Runs after success and failure alike; a failed copy has usually removed the file already, and
  // an error here does not change the answer.
  std::filesystem::remove(copy, ignored);
  return bytes;
}

}  // namespace qv::storage
