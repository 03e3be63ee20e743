/*
 * Wraps the SQLite C calls so that handles are owned and error codes become Result failures
 * carrying text. A query goes through prepare, the bind calls, step and the column readers;
 * run_to_completion and the query_optional functions bundle those steps for common cases. Error
 * text is taken from the connection, which holds only its latest error, so it is copied right
 * where a call fails.
 */
#include "storage/sqlite.h"

#include <string>

#include "storage/sidecar_files.h"
#include "storage/storage_messages.h"

namespace qv::storage {
namespace {

std::string connection_error(sqlite3* connection) { return sqlite3_errmsg(connection); }

std::string statement_error(sqlite3_stmt* statement) {
  return connection_error(sqlite3_db_handle(statement));
}

// These names fill {type} in kInvalidColumnType; a NULL in column 1 named content_json reads
// "Invalid column type Null at index: 1, name: content_json".
const char* storage_class_name(int type) {
  switch (type) {
    case SQLITE_INTEGER:
      return "Integer";
    case SQLITE_FLOAT:
      return "Real";
    case SQLITE_TEXT:
      return "Text";
    case SQLITE_BLOB:
      return "Blob";
    default:
      return "Null";
  }
}

std::string column_type_error(sqlite3_stmt* statement, int column) {
  const char* name = sqlite3_column_name(statement, column);
  return fill_message(kInvalidColumnType,
                      {{"type", storage_class_name(sqlite3_column_type(statement, column))},
                       {"index", std::to_string(column)},
                       {"name", name != nullptr ? name : ""}});
}

}  // namespace

Result<SqliteConnection> open_sqlite(const std::string& path, int flags) {
  // A URI's callers check the file they name themselves.
  if ((flags & SQLITE_OPEN_URI) == 0) QV_TRY_STATUS(require_regular_database_files(path));
  sqlite3* raw = nullptr;
  const int code = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
  // SQLite usually hands back a handle even when opening fails, so it is owned before the code is
  // checked and the early return closes it.
  SqliteConnection connection(raw);
  if (code != SQLITE_OK) {
    // Without a handle there is no connection to ask, so the text comes from the code alone.
    return failure(raw != nullptr ? connection_error(raw) : sqlite3_errstr(code));
  }
  return connection;
}

Status execute_batch(sqlite3* connection, std::string_view sql) {
  char* message = nullptr;
  // sqlite3_exec reads up to a terminating zero, which a string_view does not promise.
  const std::string text(sql);
  const int code = sqlite3_exec(connection, text.c_str(), nullptr, nullptr, &message);
  if (code != SQLITE_OK) {
    std::string error = message != nullptr ? message : sqlite3_errstr(code);
    // The message belongs to SQLite's allocator and is freed only after the copy above; freeing
    // null does nothing.
    sqlite3_free(message);
    return failure(std::move(error));
  }
  return {};
}

// Compiles only the first statement in `sql`, as the tail pointer is not asked for; execute_batch
// is the one for several. The length is passed, so the text needs no terminator.
Result<SqliteStatement> prepare(sqlite3* connection, std::string_view sql) {
  sqlite3_stmt* raw = nullptr;
  const int code =
      sqlite3_prepare_v2(connection, sql.data(), static_cast<int>(sql.size()), &raw, nullptr);
  SqliteStatement statement(raw);
  if (code != SQLITE_OK) return failure(connection_error(connection));
  return statement;
}

Status bind_text(sqlite3_stmt* statement, int index, std::string_view value) {
  // SQLITE_TRANSIENT makes SQLite copy the text at once, so `value` may end before the statement
  // runs.
  if (sqlite3_bind_text64(statement, index, value.data(), value.size(), SQLITE_TRANSIENT,
                          SQLITE_UTF8) != SQLITE_OK) {
    return failure(statement_error(statement));
  }
  return {};
}

Status bind_int64(sqlite3_stmt* statement, int index, std::int64_t value) {
  if (sqlite3_bind_int64(statement, index, value) != SQLITE_OK) {
    return failure(statement_error(statement));
  }
  return {};
}

Status bind_null(sqlite3_stmt* statement, int index) {
  if (sqlite3_bind_null(statement, index) != SQLITE_OK) return failure(statement_error(statement));
  return {};
}

Result<bool> step(sqlite3_stmt* statement) {
  const int code = sqlite3_step(statement);
  if (code == SQLITE_ROW) return true;
  if (code == SQLITE_DONE) return false;
  // Every other code is a failure, SQLITE_BUSY included; there is no retry here.
  return failure(statement_error(statement));
}

Status run_to_completion(sqlite3_stmt* statement) {
  while (QV_TRY(step(statement))) {
  }
  return {};
}

Result<std::string_view> column_text_view(sqlite3_stmt* statement, int column) {
  // The type is read before the text, because sqlite3_column_text would turn a number into text
  // and the mismatch would go unnoticed.
  if (sqlite3_column_type(statement, column) != SQLITE_TEXT) {
    return failure(column_type_error(statement, column));
  }
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  // The byte count is asked after the text, so it is the length of the UTF-8 form just fetched,
  // with any zero bytes inside counted.
  return std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

Result<std::string> column_text(sqlite3_stmt* statement, int column) {
  return std::string(QV_TRY(column_text_view(statement, column)));
}

Result<std::int64_t> column_int64(sqlite3_stmt* statement, int column) {
  if (sqlite3_column_type(statement, column) != SQLITE_INTEGER) {
    return failure(column_type_error(statement, column));
  }
  return static_cast<std::int64_t>(sqlite3_column_int64(statement, column));
}

Result<std::optional<std::string>> column_optional_text(sqlite3_stmt* statement, int column) {
  // Only NULL becomes nothing; an integer in a text column still fails in column_text.
  if (sqlite3_column_type(statement, column) == SQLITE_NULL) return std::optional<std::string>();
  return std::optional<std::string>(QV_TRY(column_text(statement, column)));
}

Result<std::optional<std::int64_t>> column_optional_int64(sqlite3_stmt* statement, int column) {
  if (sqlite3_column_type(statement, column) == SQLITE_NULL) return std::optional<std::int64_t>();
  return std::optional<std::int64_t>(QV_TRY(column_int64(statement, column)));
}

Result<std::optional<std::string>> query_optional_text(sqlite3* connection, std::string_view sql) {
  auto statement = QV_TRY(prepare(connection, sql));
  // No row gives nothing, but a row whose first column is NULL is a failure. Rows after the first
  // are not read.
  if (!QV_TRY(step(statement.get()))) return std::optional<std::string>();
  return std::optional<std::string>(QV_TRY(column_text(statement.get(), 0)));
}

Result<std::optional<std::int64_t>> query_optional_int64(sqlite3* connection,
                                                         std::string_view sql) {
  auto statement = QV_TRY(prepare(connection, sql));
  if (!QV_TRY(step(statement.get()))) return std::optional<std::int64_t>();
  return std::optional<std::int64_t>(QV_TRY(column_int64(statement.get(), 0)));
}

}  // namespace qv::storage
