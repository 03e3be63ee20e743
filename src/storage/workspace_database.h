// Connections to the workspace database. There is no pool: each command that touches stored
// data opens its own connection with open_workspace_database, which also creates the folder
// and the file, applies the connection settings (WAL, foreign keys, a 5 s busy timeout), runs
// the schema and due migrations and refreshes the metadata rows, and drops it when it returns.
// A connection is opened without SQLite's per-connection mutex: one thread at a time. Every
// connection holds the database's gate shared until it is closed (workspace_database_gate.h).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/app_handle.h"
#include "storage/sqlite.h"
#include "support/result.h"

namespace qv::storage {

inline constexpr int kBusyTimeoutMs = 5000;

// The whole open: paths, folder, connection, settings, schema, migrations, metadata.
Result<SqliteConnection> open_workspace_database(platform::AppHandle& app);

struct OpenedWorkspaceDatabase {
  SqliteConnection connection;
  std::string workspace_id;
};

// The open from the connection on, for callers that resolved and prepared the paths themselves
// (the storage snapshot notes beforehand whether the file existed). The folder must exist.
// A database of a newer program is refused before anything is written to it, so that this
// build never sets its version back nor changes a byte of it.
Result<OpenedWorkspaceDatabase> open_workspace_database_at(const std::filesystem::path& database);

// The same refusal for writers that open the file on their own (read-only here).
Status refuse_newer_workspace_database(const std::filesystem::path& database);

// Keeps the two singleton rows: the metadata row (created once with a new workspace id, then
// stamped with version 7, the time and `app_version` on every open) and the seeded settings
// row (inserted once, never overwritten). Returns the workspace id.
Result<std::string> ensure_workspace_metadata(sqlite3* connection, std::string_view app_version);

// "PRAGMA journal_mode=DELETE": the journal mode SQLite reports afterwards; only "delete"
// means the switch took place.
Result<std::string> set_journal_mode_delete(sqlite3* connection);

// A database of a newer program: a metadata row above version 7. The open refuses such a file
// and recovery classifies it as unknown, both by this one query.
inline constexpr const char* kNewerSchemaProbe =
    "SELECT EXISTS(SELECT 1 FROM workspace_metadata WHERE schema_version > 7)";

// Whether the metadata row claims a version above 7 (a database of a newer program).
Result<bool> query_flag(sqlite3* connection);

// Whether `table` has a column named `column`; false for a table that does not exist.
Result<bool> column_exists(sqlite3* connection, std::string_view table, std::string_view column);

}  // namespace qv::storage
