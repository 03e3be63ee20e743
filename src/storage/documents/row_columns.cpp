/*
 * Reads a 32-bit integer column by taking the 64-bit value first and refusing what does not fit.
 */
#include "storage/documents/row_columns.h"

#include <limits>
#include <string>

#include "storage/sqlite.h"
#include "storage/storage_messages.h"

namespace qv::documents {
namespace {

// SQLite may give a null name, from which a std::string must not be built, so it becomes empty
// text.
std::string column_name(sqlite3_stmt* statement, int column) {
  const char* name = sqlite3_column_name(statement, column);
  return name != nullptr ? name : "";
}

}  // namespace

Result<std::int32_t> column_int32(sqlite3_stmt* statement, int column) {
  const std::int64_t value = QV_TRY(storage::column_int64(statement, column));
  // Checked before the cast, which would wrap: 2147483648 fails here instead of turning negative.
  if (value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max()) {
    return failure(
        fill_message(storage::kValueOutsideInt32, {{"value", std::to_string(value)},
                                                   {"index", std::to_string(column)},
                                                   {"name", column_name(statement, column)}}));
  }
  return static_cast<std::int32_t>(value);
}

}  // namespace qv::documents
