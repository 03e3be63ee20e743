/*
 * Opens the workspace database, creating it when needed, and gathers a report about it that can be
 * written as JSON. get_storage_snapshot resolves the paths, notes whether the file was there,
 * opens it and then queries version and counts over that one connection, which closes when the
 * function returns. Any failure on the way fails the whole snapshot; no partial report is
 * returned.
 */
#include "storage/storage_snapshot.h"

#include <sys/stat.h>

#include "platform/paths.h"
#include "storage/storage_messages.h"
#include "storage/workspace_database.h"
#include "storage/workspace_schema.h"
#include "support/directories.h"
#include "support/display_path.h"
#include "support/json_writer.h"

namespace qv::storage {
namespace {

// The order here is the order of the counts in the answer. Each table must exist once the schema
// is ensured, since a single failed count fails them all.
constexpr std::string_view kCountedTables[] = {
    "workspace_metadata",  "workspace_settings", "documents",
    "document_sections",   "ai_chat_sessions",   "ai_chat_messages",
    "ai_analysis_records", "migration_audit",    "skills",
    "skill_settings",
};

}  // namespace

Result<StorageSnapshot> get_storage_snapshot(platform::AppHandle&) {
  const auto paths = QV_TRY(platform::resolve_workspace_database_paths());
  QV_TRY_STATUS(create_storage_directory(paths.root));
  // Any failure to look at the file (normally: it is not there) counts as a new database.
  struct stat metadata {};
  // Must come before the open, which creates a missing file; looked at afterwards, a new database
  // would be reported as "reused".
  const bool existed = ::stat(paths.database.c_str(), &metadata) == 0;

  // The open also ensures the schema and the metadata row, so the counted tables and the workspace
  // id are there for the steps below.
  auto opened = QV_TRY(open_workspace_database_at(paths.database));
  StorageSnapshot snapshot;
  snapshot.schema_version = kWorkspaceSchemaVersion;
  snapshot.bootstrap_status = existed ? "reused" : "created";
  snapshot.workspace_root = display_path(paths.root);
  snapshot.database_path = display_path(paths.database);
  // Moves only the id out; opened.connection stays usable for the two queries below.
  snapshot.workspace_id = std::move(opened.workspace_id);
  snapshot.initialized = true;
  snapshot.sqlite_version = QV_TRY(query_sqlite_version(opened.connection.get()));
  snapshot.table_counts = QV_TRY(count_storage_tables(opened.connection.get()));
  return snapshot;
}

Result<std::vector<StorageTableCount>> count_storage_tables(sqlite3* connection) {
  std::vector<StorageTableCount> counts;
  for (std::string_view table : kCountedTables) {
    counts.push_back(QV_TRY(count_table_rows(connection, table)));
  }
  return counts;
}

Result<StorageTableCount> count_table_rows(sqlite3* connection, std::string_view table) {
  // The name is one of the fixed names above, never outside input.
  const std::string sql = "SELECT COUNT(*) FROM " + std::string(table);
  auto count = query_optional_int64(connection, sql);
  // A missing row is turned into a failure first, so that the next check adds the table name to it
  // as to any other cause. An empty table is no such case: COUNT(*) gives a row with 0.
  if (count && !*count) count = failure(std::string(kQueryReturnedNoRows));
  if (!count)
    return failure(fill_message(kCountTableFailed, {{"table", table}, {"cause", count.error()}}));
  // The first star opens the Result, the second the optional; both were checked above.
  return StorageTableCount{std::string(table), **count};
}

Result<std::string> query_sqlite_version(sqlite3* connection) {
  // Asks the SQLite library in use for its version; nothing is read from the tables.
  auto version = query_optional_text(connection, "SELECT sqlite_version()");
  if (version && !*version) version = failure(std::string(kQueryReturnedNoRows));
  if (!version) return failure(fill_message(kQuerySqliteVersionFailed, "cause", version.error()));
  return **version;
}

void write_json(JsonWriter& out, const StorageTableCount& count) {
  JsonObjectWriter object(out);
  object.member("table", count.table);
  object.member("rowCount", count.row_count);
}

// The member names are written out in camelCase by hand, so renaming a struct field does not
// change the JSON.
void write_json(JsonWriter& out, const StorageSnapshot& snapshot) {
  JsonObjectWriter object(out);
  object.member("schemaVersion", snapshot.schema_version);
  object.member("bootstrapStatus", snapshot.bootstrap_status);
  object.member("workspaceRoot", snapshot.workspace_root);
  object.member("databasePath", snapshot.database_path);
  object.member("workspaceId", snapshot.workspace_id);
  object.member("initialized", snapshot.initialized);
  object.member("sqliteVersion", snapshot.sqlite_version);
  object.member("tableCounts", snapshot.table_counts);
}

}  // namespace qv::storage
