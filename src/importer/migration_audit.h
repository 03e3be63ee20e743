// One row of the workspace's migration_audit table: what a staging run copied or a migration
// commit imported and dropped. The caller holds the transaction the row belongs to.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string_view>

#include "importer/importer_records.h"
#include "support/result.h"

namespace qv::importer {

struct MigrationAuditRow {
  std::string_view run_id;
  std::string_view source_kind;
  std::string_view source_path;
  std::string_view status;
  std::int64_t imported_count = 0;
  std::int64_t dropped_count = 0;
  std::int64_t warning_count = 0;
  // Compact JSON with sorted members.
  std::string_view details_json;
};

// The CamelCase form of a kind ("SqliteDatabase", …), as audit rows and messages name it; the
// run report and details use the snake_case one.
std::string_view source_kind_variant_name(LegacySourceKind kind);

// A fresh id and the current time; fails with the clock's or SQLite's own text, unprefixed.
Status insert_migration_audit_row(sqlite3* connection, const MigrationAuditRow& row);

}  // namespace qv::importer
