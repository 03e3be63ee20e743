// The structure of the workspace database: twelve tables and three indexes created when
// missing (on every open, so an older workspace gains a new index too), and the migrations that
// bring a database of an earlier version up to version 7. Every step is safe to run again on its
// own output, because a failed open leaves the stored version unchanged and the next open repeats
// what is due.
#pragma once

#include <sqlite3.h>

#include <string_view>

#include "support/result.h"

namespace qv::storage {

inline constexpr int kWorkspaceSchemaVersion = 7;

// Runs the schema script, the content migrations due by the stored version and the column
// additions. Nothing runs inside a transaction; each statement commits by itself.
Status ensure_workspace_schema(sqlite3* connection);

// Adds `column` with `definition` to `table` unless a column of that exact name exists.
// `table` and `column` are fixed names of this program, never outside input.
Status ensure_column(sqlite3* connection, std::string_view table, std::string_view column,
                     std::string_view definition);

}  // namespace qv::storage
