// Thin RAII layer over SQLite: an owned connection, an owned prepared statement, and calls
// that return Result with SQLite's own error text ("database is locked", …). A connection is
// used by one thread at a time.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "support/result.h"

namespace qv::storage {

struct SqliteConnectionCloser {
  // Something the connection keeps until it is closed (a connection to the workspace database
  // keeps its share of the database's gate); empty for other connections. Released with the
  // close itself, so that reset() lets go of it too.
  mutable std::shared_ptr<void> hold;
  void operator()(sqlite3* connection) const {
    sqlite3_close_v2(connection);
    hold.reset();
  }
};
using SqliteConnection = std::unique_ptr<sqlite3, SqliteConnectionCloser>;

struct SqliteStatementFinalizer {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using SqliteStatement = std::unique_ptr<sqlite3_stmt, SqliteStatementFinalizer>;

// Opens with exactly `flags`; on failure the message is SQLite's text for it.
Result<SqliteConnection> open_sqlite(const std::string& path, int flags);

// Runs statements separated by semicolons; rows are discarded.
Status execute_batch(sqlite3* connection, std::string_view sql);

Result<SqliteStatement> prepare(sqlite3* connection, std::string_view sql);

// Parameters are 1-based, as in SQLite's "?1".
Status bind_text(sqlite3_stmt* statement, int index, std::string_view value);
Status bind_int64(sqlite3_stmt* statement, int index, std::int64_t value);
Status bind_null(sqlite3_stmt* statement, int index);

// Advances one step: true with a row ready, false when the statement is done.
Result<bool> step(sqlite3_stmt* statement);

// Runs a statement to its end (UPDATE, INSERT, DDL).
Status run_to_completion(sqlite3_stmt* statement);

// Column readers that refuse NULL and other storage classes than the one asked for, so that
// a damaged value is an error rather than a silent empty text or zero.
Result<std::string> column_text(sqlite3_stmt* statement, int column);
Result<std::int64_t> column_int64(sqlite3_stmt* statement, int column);
// The text without a copy, valid until the statement steps again or is reset.
Result<std::string_view> column_text_view(sqlite3_stmt* statement, int column);
// The same, with NULL read as nothing.
Result<std::optional<std::string>> column_optional_text(sqlite3_stmt* statement, int column);
Result<std::optional<std::int64_t>> column_optional_int64(sqlite3_stmt* statement, int column);

// The first column of the single row `sql` gives, or nothing when it gives no row.
Result<std::optional<std::string>> query_optional_text(sqlite3* connection, std::string_view sql);
Result<std::optional<std::int64_t>> query_optional_int64(sqlite3* connection, std::string_view sql);

}  // namespace qv::storage
