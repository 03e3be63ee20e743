/*
 * Writes audit rows for migration runs and supplies the names used for source kinds. The insert
 * neither opens nor commits a transaction, so the row stands or falls with the caller's.
 */
#include "importer/migration_audit.h"

#include "storage/sqlite.h"
#include "support/clock.h"
#include "support/ids.h"

namespace qv::importer {

std::string_view source_kind_variant_name(LegacySourceKind kind) {
  switch (kind) {
    case LegacySourceKind::kSqliteDatabase: return "SqliteDatabase";
    case LegacySourceKind::kSecureSettings: return "SecureSettings";
    case LegacySourceKind::kWindowState: return "WindowState";
    case LegacySourceKind::kLocalStorageFallback: return "LocalStorageFallback";
  }
  // Reached only by a value outside the listed enumerators. With no default case, compilers can
  // warn when a new kind is not handled above.
  return "SqliteDatabase";
}

Status insert_migration_audit_row(sqlite3* connection, const MigrationAuditRow& row) {
  const std::int64_t created_at = QV_TRY(now_epoch_ms());
  auto statement = QV_TRY(storage::prepare(
      connection,
      "INSERT INTO migration_audit(id, run_id, source_kind, source_path, status, imported_count, "
      "dropped_count, warning_count, details_json, created_at_epoch_ms) "
      "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)"));
  sqlite3_stmt* insert = statement.get();
  // Indexes start at 1 and must follow the column order in the statement; a swapped pair of text
  // values would be stored without an error.
  QV_TRY_STATUS(storage::bind_text(insert, 1, new_uuid_v4()));
  QV_TRY_STATUS(storage::bind_text(insert, 2, row.run_id));
  QV_TRY_STATUS(storage::bind_text(insert, 3, row.source_kind));
  QV_TRY_STATUS(storage::bind_text(insert, 4, row.source_path));
  QV_TRY_STATUS(storage::bind_text(insert, 5, row.status));
  QV_TRY_STATUS(storage::bind_int64(insert, 6, row.imported_count));
  QV_TRY_STATUS(storage::bind_int64(insert, 7, row.dropped_count));
  QV_TRY_STATUS(storage::bind_int64(insert, 8, row.warning_count));
  QV_TRY_STATUS(storage::bind_text(insert, 9, row.details_json));
  QV_TRY_STATUS(storage::bind_int64(insert, 10, created_at));
  // The row is inserted here; the failures above return before the statement runs.
  return storage::run_to_completion(insert);
}

}  // namespace qv::importer
