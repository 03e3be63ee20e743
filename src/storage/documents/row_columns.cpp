#include "storage/documents/row_columns.h"

#include <fmt/format.h>

#include <limits>

#include "storage/sqlite.h"

namespace qv::documents {
namespace {

std::string column_name(sqlite3_stmt* statement, int column) {
  const char* name = sqlite3_column_name(statement, column);
  return name != nullptr ? name : "";
}

}  // namespace

Result<std::optional<std::string>> column_optional_text(sqlite3_stmt* statement, int column) {
  if (sqlite3_column_type(statement, column) == SQLITE_NULL) return std::optional<std::string>();
  return std::optional<std::string>(QV_TRY(storage::column_text(statement, column)));
}

Result<std::optional<std::int64_t>> column_optional_int64(sqlite3_stmt* statement, int column) {
  if (sqlite3_column_type(statement, column) == SQLITE_NULL) return std::optional<std::int64_t>();
  return std::optional<std::int64_t>(QV_TRY(storage::column_int64(statement, column)));
}

Result<std::int32_t> column_int32(sqlite3_stmt* statement, int column) {
  const std::int64_t value = QV_TRY(storage::column_int64(statement, column));
  if (value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max()) {
    return failure(fmt::format("value {} at index: {}, name: {} is outside the i32 range", value,
                               column, column_name(statement, column)));
  }
  return static_cast<std::int32_t>(value);
}

}  // namespace qv::documents
