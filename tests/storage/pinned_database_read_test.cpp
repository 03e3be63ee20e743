// The live database read in place under one read transaction: what it reads is that
// transaction's database whatever is written and checkpointed after, as a file in journal mode
// DELETE; where the log cannot be emptied it gives way to a copy.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "storage/consistent_copy.h"
#include "storage/sqlite.h"
#include "test_support/scoped_data_home.h"

namespace {

namespace fs = std::filesystem;
using qv::storage::PinnedDatabaseRead;
using qv::storage::SqliteConnection;

SqliteConnection open_live(const fs::path& file) {
  return qv::storage::open_sqlite(file.native(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)
      .value();
}

void run_live(sqlite3* connection, const std::string& sql) {
  const auto done = qv::storage::execute_batch(connection, sql);
  ASSERT_TRUE(done) << sql << ": " << done.error();
}

std::string text_from(sqlite3* connection, const std::string& sql) {
  return qv::storage::query_optional_text(connection, sql).value().value_or("");
}

std::int64_t rows_in_t(sqlite3* connection) {
  return qv::storage::query_optional_int64(connection, "SELECT count(*) FROM t").value().value();
}

std::string pinned_bytes(const PinnedDatabaseRead& pinned) {
  std::string bytes;
  std::string piece(10000, '\0');  // not a page size, so pieces straddle pages and the header
  for (std::uint64_t offset = 0;;) {
    const std::size_t got =
        qv::storage::read_pinned_database(pinned, piece.data(), piece.size(), offset).value();
    if (got == 0) break;
    bytes.append(piece, 0, got);
    offset += got;
  }
  return bytes;
}

// Rows enough for many pages, so a checkpoint would have much to write into the file.
constexpr const char* kManyRows =
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
    "INSERT INTO t SELECT randomblob(3000) FROM n;";

struct ConsistentCopyInPlaceTest : testing::Test {
  qv::test::ScopedDataHome home;
  fs::path database = home.folder() / "live.db";
  SqliteConnection writer = open_live(database);

  void SetUp() override {
    run_live(writer.get(), "PRAGMA journal_mode=WAL; CREATE TABLE t(b BLOB);");
    run_live(writer.get(), kManyRows);
  }
};

TEST_F(ConsistentCopyInPlaceTest, ReadsItsTransactionsDatabaseWhateverIsWrittenAndCheckpointedAfter) {
  // The writer's frames are still in the log: the pin's checkpoint empties it first.
  ASSERT_NE(fs::file_size(database.native() + "-wal"), 0u);
  auto pinned = qv::storage::pin_database_read(database);
  ASSERT_TRUE(pinned) << "an idle database in WAL mode is read in place";
  const std::string before = pinned_bytes(*pinned);
  EXPECT_EQ(before.size(), pinned->bytes);

  run_live(writer.get(), kManyRows);
  run_live(writer.get(), "DELETE FROM t WHERE rowid % 2 = 0; " + std::string(kManyRows));
  sqlite3_busy_timeout(writer.get(), 0);
  for (const char* mode : {"PASSIVE", "FULL", "RESTART", "TRUNCATE"}) {
    (void)qv::storage::execute_batch(writer.get(),
                                     std::string("PRAGMA wal_checkpoint(") + mode + ")");
  }
  EXPECT_EQ(rows_in_t(writer.get()), 800);
  EXPECT_EQ(pinned_bytes(*pinned), before) << "the file changed under the read transaction";
  EXPECT_TRUE(qv::storage::check_db_copy_integrity(pinned->connection.get()));

  // A reader of the bytes needs no log: they are a database in journal mode DELETE.
  ASSERT_GE(before.size(), 20u);
  EXPECT_EQ(before[18], 1);
  EXPECT_EQ(before[19], 1);
  const fs::path sent = home.folder() / "sent.db";
  std::ofstream(sent, std::ios::binary) << before;
  auto reader = qv::storage::open_sqlite(sent.native(), SQLITE_OPEN_READONLY).value();
  EXPECT_EQ(text_from(reader.get(), "PRAGMA journal_mode"), "delete");
  EXPECT_EQ(text_from(reader.get(), "PRAGMA integrity_check"), "ok");
  EXPECT_EQ(rows_in_t(reader.get()), 400);
  EXPECT_FALSE(fs::exists(sent.native() + "-wal"));
}

TEST_F(ConsistentCopyInPlaceTest, GivesWayToACopyWhereTheLogCannotBeEmptiedOrThereIsNone) {
  {
    // A reader on older frames keeps the checkpoint from taking the newer ones into the file,
    // which is as long as the newest transaction's pages: only the log tells them apart.
    run_live(writer.get(), "PRAGMA wal_checkpoint(TRUNCATE); DELETE FROM t WHERE rowid <= 100;");
    SqliteConnection reader = open_live(database);
    run_live(reader.get(), "BEGIN; SELECT count(*) FROM t;");
    run_live(writer.get(), "DELETE FROM t WHERE rowid <= 200");
    EXPECT_FALSE(qv::storage::pin_database_read(database));
    run_live(reader.get(), "COMMIT");
  }
  EXPECT_EQ(rows_in_t(writer.get()), 200) << "the writer still writes";

  run_live(writer.get(), "PRAGMA journal_mode=DELETE");
  EXPECT_FALSE(qv::storage::pin_database_read(database)) << "a database not in WAL mode";
  EXPECT_FALSE(qv::storage::pin_database_read(home.folder() / "absent.db"));
}

}  // namespace
