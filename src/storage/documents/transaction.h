// One explicit transaction on a connection, rolled back unless committed: every early return
// of a multi-statement write leaves the database as it was before the write began.
#pragma once

#include <sqlite3.h>

#include <string_view>

#include "support/result.h"

namespace qv::documents {

class Transaction {
 public:
  // `begin_sql` is "BEGIN DEFERRED" or "BEGIN IMMEDIATE"; the message is SQLite's text.
  static Result<Transaction> begin(sqlite3* connection, std::string_view begin_sql);

  Transaction(Transaction&& other) noexcept;
  Transaction& operator=(Transaction&&) = delete;
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  ~Transaction();

  // On failure the transaction is rolled back before the message is returned.
  Status commit();

 private:
  explicit Transaction(sqlite3* connection) : connection_(connection) {}
  void roll_back();

  sqlite3* connection_;
};

}  // namespace qv::documents
