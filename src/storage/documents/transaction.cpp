/*
 * Ties a SQLite transaction to an object's lifetime: a non-null connection_ means a rollback is
 * still owed.
 */
#include "storage/documents/transaction.h"

#include <string>

#include "storage/sqlite.h"

namespace qv::documents {

Result<Transaction> Transaction::begin(sqlite3* connection, std::string_view begin_sql) {
  QV_TRY_STATUS(storage::execute_batch(connection, begin_sql));
  return Transaction(connection);
}

// Emptying the source leaves a single owner, so the moved-from object's destructor does not roll
// back.
Transaction::Transaction(Transaction&& other) noexcept : connection_(other.connection_) {
  other.connection_ = nullptr;
}

Transaction::~Transaction() { roll_back(); }

Status Transaction::commit() {
  // A failed COMMIT, for example on a busy database, can leave the transaction open, hence the
  // explicit rollback.
  if (auto committed = storage::execute_batch(connection_, "COMMIT"); !committed) {
    roll_back();
    return committed;
  }
  connection_ = nullptr;
  return {};
}

void Transaction::roll_back() {
  if (connection_ == nullptr) return;
  // A failed rollback leaves nothing to do: SQLite has already ended the transaction then.
  if (sqlite3_get_autocommit(connection_) == 0) {
    (void)storage::execute_batch(connection_, "ROLLBACK");
  }
  connection_ = nullptr;
}

}  // namespace qv::documents
