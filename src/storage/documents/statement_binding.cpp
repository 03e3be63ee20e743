/*
 * Binds a list of typed values to a prepared statement by position, then runs it.
 */
#include "storage/documents/statement_binding.h"

#include "storage/sqlite.h"

namespace qv::documents {

Status bind_values(sqlite3_stmt* statement, std::initializer_list<BoundValue> values) {
  // SQLite refuses to bind a statement that has been stepped and not reset, so reuse depends on
  // this. Clearing then makes parameters beyond the list NULL instead of leaving the previous
  // run's values.
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  int index = 1;
  for (const BoundValue& value : values) {
    Status bound = std::visit(
        [&](const auto& v) -> Status {
          using V = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<V, std::nullopt_t>) {
            return storage::bind_null(statement, index);
          } else if constexpr (std::is_same_v<V, std::string_view>) {
            return storage::bind_text(statement, index, v);
          } else {
            return storage::bind_int64(statement, index, v);
          }
        },
        value);
    // The first failed binding ends the loop, so run_with never runs a half-bound statement.
    if (!bound) return bound;
    ++index;
  }
  return {};
}

Status run_with(sqlite3_stmt* statement, std::initializer_list<BoundValue> values) {
  QV_TRY_STATUS(bind_values(statement, values));
  return storage::run_to_completion(statement);
}

}  // namespace qv::documents
