/*
 * Checks the storage report of a workspace. A call to get_storage_snapshot creates the database
 * when there is none and says "created"; a later call finds the same files and says "reused" with
 * the same workspace_id. The fixture ties the app handle to a home folder, and the tests reach the
 * database files on disk through that folder's workspace_root.
 */
#include "storage/storage_snapshot.h"

#include <gtest/gtest.h>

#include <regex>

#include "storage/workspace_database.h"
#include "test_support/app_fixture.h"
#include "test_support/scoped_data_home.h"

namespace {

namespace fs = std::filesystem;

struct StorageSnapshotTest : testing::Test {
  // Declared first because home and app are initialised from it, and members are built in
  // declaration order.
  qv::test::AppFixture fixture;
  qv::test::FixtureHome home{fixture};
  qv::platform::AppHandle& app = fixture.app();
};

TEST_F(StorageSnapshotTest, ReportsCreationThenReuseWithTheSameIdentity) {
  auto first = qv::storage::get_storage_snapshot(app);
  ASSERT_TRUE(first) << first.error();
  EXPECT_EQ(first->bootstrap_status, "created");
  EXPECT_EQ(first->sqlite_version, sqlite3_libversion());
  ASSERT_EQ(first->table_counts.size(), 10u);
  EXPECT_EQ(first->table_counts[0].table, "workspace_metadata");
  EXPECT_EQ(first->table_counts[0].row_count, 1);
  EXPECT_EQ(first->table_counts[1].table, "workspace_settings");
  EXPECT_EQ(first->table_counts[1].row_count, 1);

  const std::string reply = qv::write_compact_json(*first);
  const std::string root = home.workspace_root().string();
  // The whole text is compared, so key order, table order and the compact spacing all count. The
  // root goes in as it is, which matches only while the path holds no character that JSON escapes.
  EXPECT_EQ(
      reply,
      R"({"schemaVersion":7,"bootstrapStatus":"created","workspaceRoot":")" + root +
          R"(","databasePath":")" + root + R"(/tessmire.db","workspaceId":")" +
          first->workspace_id + R"(","initialized":true,"sqliteVersion":")" + sqlite3_libversion() +
          R"(","tableCounts":[{"table":"workspace_metadata","rowCount":1},)"
          R"({"table":"workspace_settings","rowCount":1},{"table":"documents","rowCount":0},)"
          R"({"table":"document_sections","rowCount":0},{"table":"ai_chat_sessions","rowCount":0},)"
          R"({"table":"ai_chat_messages","rowCount":0},{"table":"ai_analysis_records","rowCount":0},)"
          R"({"table":"migration_audit","rowCount":0},{"table":"skills","rowCount":0},)"
          R"({"table":"skill_settings","rowCount":0}]})");

  auto second = qv::storage::get_storage_snapshot(app);
  ASSERT_TRUE(second) << second.error();
  EXPECT_EQ(second->bootstrap_status, "reused");
  EXPECT_EQ(second->workspace_id, first->workspace_id);

  // The side files go too, since a leftover "-wal" would belong to a database that is gone. remove
  // returns false for an absent file, so it does not matter which of them exist.
  for (const char* name : {"tessmire.db", "tessmire.db-wal", "tessmire.db-shm"}) {
    fs::remove(home.workspace_root() / name);
  }
  auto recreated = qv::storage::get_storage_snapshot(app);
  ASSERT_TRUE(recreated) << recreated.error();
  EXPECT_EQ(recreated->bootstrap_status, "created");
  EXPECT_NE(recreated->workspace_id, first->workspace_id);
}

TEST_F(StorageSnapshotTest, PostingsAreNeverCounted) {
  auto db = qv::storage::open_workspace_database(app).value();
  ASSERT_TRUE(qv::storage::execute_batch(
      db.get(),
      "INSERT INTO jobs (id, title, created_at_epoch_ms, updated_at_epoch_ms) "
      "VALUES ('j1', 'Engineer', 1, 1)"));
  // Gives up this connection, so the snapshot works from the file with the job row already
  // committed.
  db.reset();
  auto snapshot = qv::storage::get_storage_snapshot(app);
  ASSERT_TRUE(snapshot) << snapshot.error();
  for (const auto& count : snapshot->table_counts) {
    EXPECT_NE(count.table, "jobs");
    EXPECT_NE(count.table, "job_matches");
  }
}

}  // namespace
