/*
 * Checks what open_workspace_database does with the file under the workspace root. It creates and
 * seeds a missing database, brings an older one up to schema version 7 with its identity kept, and
 * waits for another writer. It refuses a newer schema or a foreign database and leaves the file as
 * it was. Most tests bring the file into some state through a first open or a raw connection, open
 * it through the program, and then compare rows, messages or raw bytes.
 */
#include "storage/workspace_database.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "storage/sqlite.h"
#include "test_support/app_fixture.h"
#include "test_support/scoped_data_home.h"
#include "workspace/database_classification.h"

namespace {

namespace fs = std::filesystem;
using qv::storage::SqliteConnection;

std::string text_of(sqlite3* db, const std::string& sql) {
  auto value = qv::storage::query_optional_text(db, sql);
  EXPECT_TRUE(value) << sql << ": " << value.error();
  return value && *value ? **value : std::string("<none>");
}

// Returns -1 for a failed query or a missing value. The tests ask for counts, flags, versions and
// times, where -1 is not an expected answer.
std::int64_t int_of(sqlite3* db, const std::string& sql) {
  auto value = qv::storage::query_optional_int64(db, sql);
  EXPECT_TRUE(value) << sql << ": " << value.error();
  return value && *value ? **value : -1;
}

// ASSERT_TRUE needs a function that returns void, and it leaves only this helper: after a failure
// here the calling test still runs on.
void exec(sqlite3* db, const std::string& sql) {
  auto done = qv::storage::execute_batch(db, sql);
  ASSERT_TRUE(done) << sql << ": " << done.error();
}

// Opens a file without the checks, seeding and migrations of open_workspace_database, and creates
// it when it is missing. Tests use it to hold a lock, to build a foreign database or to probe a
// file.
SqliteConnection raw_connection(const fs::path& file) {
  return std::move(
      qv::storage::open_sqlite(file.native(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE).value());
}

struct WorkspaceDatabaseTest : testing::Test {
  qv::test::AppFixture fixture;
  qv::test::FixtureHome home{fixture};
  qv::platform::AppHandle& app = fixture.app();
  fs::path database() const { return home.workspace_root() / "tessmire.db"; }
};

TEST_F(WorkspaceDatabaseTest, TheFirstOpenCreatesEverythingWithTheConnectionSettings) {
  auto opened = qv::storage::open_workspace_database(app);
  ASSERT_TRUE(opened) << opened.error();
  sqlite3* db = opened->get();

  EXPECT_TRUE(fs::exists(database()));
  // WAL mode is stored in the database file, while the three settings below belong to a connection
  // and have to be set again on each open.
  EXPECT_EQ(text_of(db, "PRAGMA journal_mode"), "wal");
  EXPECT_EQ(int_of(db, "PRAGMA foreign_keys"), 1);
  EXPECT_EQ(int_of(db, "PRAGMA busy_timeout"), 5000);
  EXPECT_EQ(int_of(db, "PRAGMA synchronous"), 1);  // NORMAL
  // The ten tables that the storage snapshot counts, plus jobs and job_matches.
  EXPECT_EQ(int_of(db, "SELECT COUNT(*) FROM sqlite_schema WHERE type = 'table'"), 12);
  // SQLite names its automatic indexes sqlite_autoindex_..., so the pattern leaves them out. The
  // inner ORDER BY fixes the order in which the names are joined.
  EXPECT_EQ(text_of(db,
                    "SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_schema "
                    "WHERE type = 'index' AND name LIKE 'idx_%' ORDER BY name)"),
            "idx_job_matches_job,idx_job_matches_resume_job,idx_jobs_updated");

  EXPECT_EQ(int_of(db, "SELECT schema_version FROM workspace_metadata"), 7);
  EXPECT_EQ(text_of(db, "SELECT app_version FROM workspace_metadata"), "1.8.12");
  // The comparison itself is selected, giving 1 when both times are equal, so the test needs no
  // clock value.
  EXPECT_EQ(int_of(db, "SELECT created_at_epoch_ms = updated_at_epoch_ms FROM workspace_metadata"),
            1);
  EXPECT_EQ(text_of(db, "SELECT profile_json FROM workspace_metadata"), "{}");
  // A UUID in text form: 32 hex digits and 4 hyphens.
  EXPECT_EQ(int_of(db, "SELECT length(workspace_id) FROM workspace_metadata"), 36);
  // In SQL, joining with NULL gives NULL, so this match also shows that none of the eight columns
  // is NULL.
  EXPECT_EQ(text_of(db,
                    "SELECT language || ',' || theme || ',' || ai_provider || ',' || "
                    "ai_base_url || ',' || ai_model || ',' || auto_save || ',' || "
                    "auto_save_interval_ms || ',' || window_state_json FROM workspace_settings"),
            "zh,system,openai,https://api.openai.com/v1,gpt-4o,1,500,{}");
}

TEST_F(WorkspaceDatabaseTest, AnOlderWorkspaceGainsTheIndexThatFindsAPostingsMatches) {
  {
    auto db = qv::storage::open_workspace_database(app).value();
    // Makes the fresh file look like a version 6 workspace without the index. The block then
    // closes the connection, and the next open has to build the index again.
    exec(db.get(),
         "DROP INDEX idx_job_matches_job; UPDATE workspace_metadata SET schema_version = 6");
  }
  auto db = qv::storage::open_workspace_database(app).value();
  // Both the posting's own delete and the cascade from jobs look matches up by job_id.
  for (const char* sql : {"EXPLAIN QUERY PLAN DELETE FROM job_matches WHERE job_id = 'j1'",
                          "EXPLAIN QUERY PLAN SELECT 1 FROM job_matches WHERE job_id = 'j1'"}) {
    auto plan = qv::storage::prepare(db.get(), sql).value();
    std::string details;
    while (qv::storage::step(plan.get()).value()) {
      // Columns count from 0. In a query plan row, column 3 is the readable detail that names the
      // index in use. The details of all rows are joined, so it does not matter which row names
      // it.
      details += qv::storage::column_text(plan.get(), 3).value();
    }
    EXPECT_NE(details.find("idx_job_matches_job"), std::string::npos) << sql << ": " << details;
  }
}

TEST_F(WorkspaceDatabaseTest, ForeignKeysCascadeOnEveryConnectionItOpens) {
  auto db = qv::storage::open_workspace_database(app).value();
  exec(db.get(),
       "INSERT INTO documents (id, title, template, language, created_at_epoch_ms, "
       "updated_at_epoch_ms) VALUES ('d1', 'CV', 'classic', 'zh', 1, 1);"
       "INSERT INTO document_sections (id, document_id, section_type, title, "
       "created_at_epoch_ms, updated_at_epoch_ms) VALUES ('s1', 'd1', 'summary', 't', 1, 1);");
  // SQLite does not enforce foreign keys by default, so this refused insert shows that the open
  // turned them on. The cascade below depends on the same setting.
  auto orphan = qv::storage::execute_batch(
      db.get(),
      "INSERT INTO document_sections (id, document_id, section_type, title, "
      "created_at_epoch_ms, updated_at_epoch_ms) VALUES ('s2', 'nope', 'x', 't', 1, 1)");
  ASSERT_FALSE(orphan);
  EXPECT_EQ(orphan.error(), "FOREIGN KEY constraint failed");
  exec(db.get(), "DELETE FROM documents WHERE id = 'd1'");
  EXPECT_EQ(int_of(db.get(), "SELECT COUNT(*) FROM document_sections"), 0);
}

TEST_F(WorkspaceDatabaseTest, LaterOpensKeepTheIdentityAndNeverOverwriteTheSettingsRow) {
  std::string first_id;
  std::int64_t created = 0;
  {
    auto db = qv::storage::open_workspace_database(app).value();
    first_id = text_of(db.get(), "SELECT workspace_id FROM workspace_metadata");
    created = int_of(db.get(), "SELECT created_at_epoch_ms FROM workspace_metadata");
    // Stamps the row as an older program would have left it. Time 0 lies below the creation time,
    // so the check for a time of at least `created` passes only if the next open wrote a new one.
    exec(db.get(),
         "UPDATE workspace_metadata SET app_version = '0.1.0', schema_version = 6, "
         "updated_at_epoch_ms = 0");
    // Differs from the seeded "{}", so an open that wrote the settings row afresh would show.
    exec(db.get(), "UPDATE workspace_settings SET window_state_json = '{\"w\":1}'");
  }
  auto db = qv::storage::open_workspace_database(app).value();
  EXPECT_EQ(text_of(db.get(), "SELECT workspace_id FROM workspace_metadata"), first_id);
  EXPECT_EQ(int_of(db.get(), "SELECT created_at_epoch_ms FROM workspace_metadata"), created);
  EXPECT_GE(int_of(db.get(), "SELECT updated_at_epoch_ms FROM workspace_metadata"), created);
  EXPECT_EQ(text_of(db.get(), "SELECT app_version FROM workspace_metadata"), "1.8.12");
  EXPECT_EQ(int_of(db.get(), "SELECT schema_version FROM workspace_metadata"), 7);
  EXPECT_EQ(text_of(db.get(), "SELECT window_state_json FROM workspace_settings"), "{\"w\":1}");

  // The identity lives in this row alone. Once it is deleted, the next open inserts a new row with
  // a new workspace_id instead of failing.
  exec(db.get(), "DELETE FROM workspace_metadata");
  // Closes the old connection first. The assignment alone would open the new one while the old one
  // was still alive.
  db.reset();
  db = qv::storage::open_workspace_database(app).value();
  const std::string new_id = text_of(db.get(), "SELECT workspace_id FROM workspace_metadata");
  EXPECT_NE(new_id, first_id);
  EXPECT_EQ(new_id.size(), 36u);
}

// Setting a newer database back to 7 would let this build write rows that the newer program
// reads wrongly; recovery must call the same files unknown, so that it never picks one.
TEST_F(WorkspaceDatabaseTest, ANewerSchemaIsRefusedOnEveryOpenAndTheFileKeepsEveryByte) {
  // 7.5 would pass for 7 if the check cut the stored value to an integer. The last entry is the
  // largest signed 64-bit number, which still has to be reported digit for digit.
  for (const char* version : {"8", "9", "7.5", "9223372036854775807"}) {
    SCOPED_TRACE(version);
    // Each round needs a new workspace, because the refused database of the round before would be
    // refused again by the setup open.
    fs::remove(database());
    {
      auto db = qv::storage::open_workspace_database(app).value();
      exec(db.get(), std::string("UPDATE workspace_metadata SET schema_version = ") + version);
      // Out of WAL mode, so that a connection set up before the check would rewrite the header.
      ASSERT_EQ(qv::storage::set_journal_mode_delete(db.get()), std::string("delete"));
    }
    const std::string before = qv::test::read_file(database());
    // The second pass shows that a refusal leaves nothing behind that would let a retry through.
    for (int open = 0; open < 2; ++open) {
      auto refused = qv::storage::open_workspace_database(app);
      ASSERT_FALSE(refused);
      EXPECT_EQ(refused.error(), "the workspace database " + database().string() +
                                     " has schema version " + version +
                                     ", newer than version 7 that this build supports; it was "
                                     "left unchanged");
    }
    EXPECT_EQ(qv::test::read_file(database()), before);
    // The file was left in delete mode, so a "-wal" here would mean that the open had switched it
    // back to WAL.
    EXPECT_FALSE(fs::exists(database().string() + "-wal"));
    EXPECT_EQ(qv::workspace::classify_workspace_database(database()),
              qv::workspace::WorkspaceDatabaseKind::kUnknown);
    // Compared once more because the classification above has read the file too and must not
    // change it either.
    EXPECT_EQ(qv::test::read_file(database()), before);
  }
}

TEST_F(WorkspaceDatabaseTest, AnOpenWaitsForAnotherWriterWithinTheBusyTimeout) {
  ASSERT_TRUE(qv::storage::open_workspace_database(app));
  auto holder = raw_connection(database());
  // BEGIN IMMEDIATE takes the write lock at once, and the lock stays until the other thread
  // commits about 400 ms later, well within the 5000 ms busy timeout.
  exec(holder.get(), "BEGIN IMMEDIATE; UPDATE workspace_settings SET theme = 'dark';");
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    exec(holder.get(), "COMMIT");
  });
  const auto started = std::chrono::steady_clock::now();
  auto opened = qv::storage::open_workspace_database(app);
  const auto waited = std::chrono::steady_clock::now() - started;
  release.join();
  ASSERT_TRUE(opened) << opened.error();
  // The bound is 300 and not 400 because the other thread may start its sleep before the clock is
  // read here.
  EXPECT_GE(waited, std::chrono::milliseconds(300));
}

TEST_F(WorkspaceDatabaseTest, FailuresNameTheStepAndThePath) {
  // A file where the workspace folder should be.
  qv::test::write_file(home.workspace_root(), "not a folder");
  auto blocked = qv::storage::open_workspace_database(app);
  ASSERT_FALSE(blocked);
  EXPECT_EQ(blocked.error(), "failed to create storage directory " +
                                 home.workspace_root().string() + ": Not a directory");

  // The file has to go before a folder of the same name can take its place.
  fs::remove(home.workspace_root());
  // SQLite reads the header only when the file is first used, not when it is opened. That is why
  // the message names the configuring step.
  qv::test::write_file(database(), std::string(4096, 'x'));
  auto garbage = qv::storage::open_workspace_database(app);
  ASSERT_FALSE(garbage);
  EXPECT_EQ(garbage.error(), "failed to configure sqlite connection: file is not a database");
}

TEST_F(WorkspaceDatabaseTest, ProbesForOtherDatabaseFiles) {
  ASSERT_TRUE(qv::storage::open_workspace_database(app));
  auto db = raw_connection(database());
  // The column name is matched by exact case, although SQL ignores case in names. A table that
  // does not exist gives false, not an error.
  EXPECT_EQ(qv::storage::column_exists(db.get(), "documents", "origin"), true);
  EXPECT_EQ(qv::storage::column_exists(db.get(), "documents", "Origin"), false);
  EXPECT_EQ(qv::storage::column_exists(db.get(), "no_such_table", "id"), false);
  EXPECT_EQ(qv::storage::query_flag(db.get()), false);
  exec(db.get(), "UPDATE workspace_metadata SET schema_version = 8");
  // The answer changes from false at version 7 to true at version 8 on the same connection, so the
  // flag follows the stored version at the time of the call.
  EXPECT_EQ(qv::storage::query_flag(db.get()), true);
  // SQLite can leave WAL mode only when no other connection has the file open, which holds here
  // because the first open was a temporary.
  EXPECT_EQ(qv::storage::set_journal_mode_delete(db.get()), std::string("delete"));
}

// A file holding another database: put in place by hand, or a workspace whose "-wal" is one
// left from another database, as when a user puts back tessmire.db from a backup beside the
// live "-wal". The open refuses it instead of seeding an empty workspace beside its tables, and
// leaves the file and its "-wal" as they were.
TEST_F(WorkspaceDatabaseTest, AnotherDatabaseIsRefusedAndLeftAsItIs) {
  fs::create_directories(database().parent_path());
  const fs::path other = home.workspace_root() / "other.db";
  {
    auto db = raw_connection(other);
    exec(db.get(), "PRAGMA journal_mode = WAL; CREATE TABLE notes (body TEXT)");
    // Closing the last connection normally moves the "-wal" into the main file and deletes it.
    // This setting keeps it on disk, with the inserted row, for the copies below.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    exec(db.get(), "INSERT INTO notes VALUES ('kept')");
  }
  ASSERT_TRUE(fs::exists(other.string() + "-wal"));
  ASSERT_TRUE(qv::storage::open_workspace_database(app));
  const std::string wal = database().string() + "-wal";
  // The order matters: the second round overwrites tessmire.db with the foreign file, after which
  // there would be no workspace left for the first case.
  for (const bool foreign_wal : {true, false}) {
    SCOPED_TRACE(foreign_wal ? "a workspace with another database's -wal" : "another database");
    // Clears a "-wal" left by the round before, because copy_file without an option fails when the
    // target exists.
    fs::remove(wal);
    if (foreign_wal) {
      fs::copy_file(other.string() + "-wal", wal);
    } else {
      fs::copy_file(other, database(), fs::copy_options::overwrite_existing);
      fs::copy_file(other.string() + "-wal", wal);
    }
    // Taken as plain bytes, since looking through SQLite could itself change the files.
    const std::string before = qv::test::read_file(database());
    const std::string wal_before = qv::test::read_file(wal);
    auto refused = qv::storage::open_workspace_database(app);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "the file " + database().string() +
                                   " holds another database, not a workspace database; it was "
                                   "left unchanged");
    EXPECT_EQ(qv::test::read_file(database()), before);
    EXPECT_EQ(qv::test::read_file(wal), wal_before);
  }
}
}  // namespace
