// The storage snapshot: opens (creating when needed) the workspace database and reports where
// it lies, whether this call created it, the workspace id, the SQLite library version and the
// row counts of ten tables. Serves the get_storage_snapshot command and, as an internal call,
// the code that needs the database to exist with the current schema.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/app_handle.h"
#include "storage/sqlite.h"
#include "support/json_writer.h"
#include "support/result.h"

namespace qv::storage {

struct StorageTableCount {
  std::string table;
  std::int64_t row_count = 0;
};

struct StorageSnapshot {
  std::uint32_t schema_version = 7;
  std::string bootstrap_status;  // "created" or "reused"
  std::string workspace_root;    // display path
  std::string database_path;     // display path
  std::string workspace_id;
  bool initialized = true;
  std::string sqlite_version;
  std::vector<StorageTableCount> table_counts;
};

Result<StorageSnapshot> get_storage_snapshot(platform::AppHandle& app);

// The counted tables in their fixed order (jobs and job_matches are not among them).
Result<std::vector<StorageTableCount>> count_storage_tables(sqlite3* connection);
Result<StorageTableCount> count_table_rows(sqlite3* connection, std::string_view table);
Result<std::string> query_sqlite_version(sqlite3* connection);

// Members in declared order (write_compact_json gives the command's answer).
void write_json(JsonWriter& out, const StorageTableCount& count);
void write_json(JsonWriter& out, const StorageSnapshot& snapshot);

}  // namespace qv::storage
