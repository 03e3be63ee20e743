#include "importer/migration_run.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "importer/import_recovery.h"
#include "importer/importer_commands.h"
#include "importer/importer_dry_run.h"
#include "importer/migration_steps.h"
#include "platform/credential_store_in_memory.h"
#include "storage/sqlite.h"
#include "test_support/command_workspace.h"
#include "test_support/file_tree.h"
#include "test_support/qv_invoke_run.h"
#include "test_support/scoped_data_home.h"
#include "workspace/vault_files.h"
#include "workspace/vault_write.h"
#include "workspace/workspace_lock.h"

namespace {

namespace fs = std::filesystem;
using qv::importer::ImporterMigrationState;
using qv::test::read_file;
using qv::test::run_sql_on;
using qv::test::write_file;

constexpr const char* kLegacySchema =
    "CREATE TABLE resumes(id TEXT, title TEXT, template TEXT, theme_config TEXT, language TEXT, "
    "created_at INTEGER, updated_at INTEGER);"
    "CREATE TABLE resume_sections(id TEXT, resume_id TEXT, type TEXT, title TEXT, sort_order "
    "INTEGER, visible INTEGER, content TEXT, created_at INTEGER, updated_at INTEGER);";

// The predecessor's files: two resumes with five sections, an API key in the clear (with blanks
// around it), an unrecognised setting, a still-encrypted key, a window state; and an older
// database in the sibling folder that loses to the primary one.
struct MigrationRunTest : qv::test::CommandWorkspace {
  qv::platform::InMemoryCredentialStore store;
  fs::path app_data = home.app_data();
  fs::path workspace = home.workspace_root();
  fs::path database = workspace / "tessmire.db";

  void SetUp() override {
    run_sql_on(
        app_data / "data" / "brisel.db",
        std::string(kLegacySchema) +
            "INSERT INTO resumes VALUES ('r1', 'One', 'x', '{}', 'en', 1, 1), "
            "('r2', 'Two', 'x', '{}', 'en', 2, 2);"
            "INSERT INTO resume_sections VALUES ('s1', 'r1', 'a', 'A', 1, 1, '{}', 1, 1), "
            "('s2', 'r1', 'b', 'B', 2, 1, '{}', 1, 1), ('s3', 'r2', 'c', 'C', 1, 1, '{}', 1, 1), "
            "('s4', 'r2', 'd', 'D', 2, 1, '{}', 1, 1), ('s5', 'r2', 'e', 'E', 3, 1, '{}', 1, 1);");
    run_sql_on(home.folder() / "data" / "Tessmire" / "data" / "brisel.db", kLegacySchema);
    write_file(app_data / "secure-settings.json",
               R"({"brisel_api_key":{"value":"IHNrLW5ldyA=","encrypted":false},)"
               R"("theme":{"value":"ZGFyaw==","encrypted":false},)"
               R"("brisel_secure_exa_pool_api_key":{"value":"AAAA","encrypted":true}})");
    write_file(app_data / "window-state.json", R"({"width":1300,"height":900})");
    (void)open_database();
    ASSERT_TRUE(qv::workspace::write_secret(workspace,
                                            {"provider.openai.api_key", {}, {}, "sk-old"}, store));
    ASSERT_TRUE(qv::workspace::write_secret(workspace, {"provider.gemini.api_key", {}, {}, "g-key"},
                                            store));
  }

  qv::importer::ImporterDryRunReport plan() {
    return qv::importer::build_importer_dry_run({workspace, database, app_data, true, false});
  }

  std::optional<std::string> vault(const std::string& key) { return store.peek("Quorvane/" + key); }

  fs::path staging_of(const qv::importer::ImporterDryRunReport& report) {
    return fs::path(report.staging.staging_dir);
  }

  // The commit fails on its last audit row, so that the run rolls back.
  void plant_commit_failure() {
    auto connection = open_database();
    ASSERT_TRUE(qv::storage::execute_batch(
        connection.get(),
        "CREATE TRIGGER planted BEFORE INSERT ON migration_audit WHEN NEW.status = "
        "'commit_completed' BEGIN SELECT RAISE(ABORT, 'planted failure'); END"));
  }

  // Overwrites the file's header in place, as a damaged disk would: no connection opens it since.
  static void damage_header(const fs::path& file) {
    std::fstream stream(file, std::ios::in | std::ios::out | std::ios::binary);
    stream.write("not a database!!", 16);
  }
  static inline fs::path damaged_database;

  // The run in a forked child that kills itself after `step`, as a power cut there would, and
  // passes every step to `also` first; the child never returns into the test. Its wait status.
  int run_killed_after(const qv::importer::ImporterDryRunReport& report, const char* step,
                       qv::importer::MigrationStepHook also = nullptr) {
    const pid_t child = ::fork();
    if (child == 0) {
      kill_step = step;
      also_at_step = also;
      qv::importer::set_migration_step_hook([](std::string_view reached) {
        if (also_at_step != nullptr) also_at_step(reached);
        if (reached == kill_step) std::raise(SIGKILL);
      });
      (void)qv::importer::migrate_staged_legacy_workspace(report, store);
      std::_Exit(0);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) return -1;
    return status;
  }
  static inline const char* kill_step = nullptr;
  static inline qv::importer::MigrationStepHook also_at_step = nullptr;
  static inline qv::platform::InMemoryCredentialStore* refusing_store = nullptr;
};

TEST_F(MigrationRunTest, ImportsRowsWindowStateAndSecretsAndKeepsWhatTheWorkspaceHeld) {
  const auto report = plan();
  auto run = qv::importer::migrate_staged_legacy_workspace(report, store);

  ASSERT_TRUE(run) << run.error();
  const auto& migration = run->migration;
  ASSERT_EQ(migration.state, ImporterMigrationState::kSuccess) << migration.summary;
  EXPECT_EQ(migration.summary,
            "Imported 2 documents, 5 sections, 0 chat sessions, 0 chat messages, 0 analysis "
            "records, 1 window-state payload(s), and 3 workspace secret payload(s) into the "
            "desktop workspace.");
  ASSERT_FALSE(migration.warnings.empty());
  EXPECT_EQ(migration.warnings.front(),
            "multiple SqliteDatabase migration inputs were discovered; using sqlite-primary "
            "(priority 2) and leaving 1 additional candidate(s) untouched.");
  EXPECT_EQ(migration.backup_path, std::nullopt);
  EXPECT_EQ(migration.audit_rows_written, 12u);
  EXPECT_EQ(migration.imported_counts.back().entity, "workspace_secrets");
  EXPECT_EQ(count("SELECT count(*) FROM documents"), 2);
  EXPECT_EQ(count("SELECT count(*) FROM document_sections"), 5);
  EXPECT_EQ(count("SELECT count(*) FROM migration_audit WHERE status = 'commit_completed' AND "
                  "imported_count = 7 AND dropped_count = 0"),
            1);
  EXPECT_EQ(count("SELECT count(*) FROM workspace_settings WHERE window_state_json = "
                  "'{\"height\":900,\"width\":1300,\"x\":null,\"y\":null}'"),
            1);

  EXPECT_EQ(vault("provider.openai.api_key"), "sk-new");
  EXPECT_EQ(vault("legacy.theme"), "ZGFyaw==");
  EXPECT_EQ(vault("provider.gemini.api_key"), "g-key");
  auto manifest = qv::workspace::load_secrets_manifest(workspace);
  ASSERT_TRUE(manifest);
  std::vector<std::string> keys;
  for (const auto& descriptor : manifest->key_descriptors) keys.push_back(descriptor.key);
  EXPECT_NE(std::ranges::find(keys, "provider.gemini.api_key"), keys.end());
  auto fallback = qv::workspace::load_vault_fallback(workspace);
  ASSERT_TRUE(fallback);
  EXPECT_EQ(fallback->entries.at("legacy.brisel_secure_exa_pool_api_key").value, "AAAA");

  const fs::path staging = staging_of(report);
  EXPECT_FALSE(fs::exists(staging / "workspace-db-backup.sqlite"));
  EXPECT_TRUE(fs::is_empty(staging / "rollback"));
  EXPECT_FALSE(fs::exists(staging / "secure-settings-primary"));
  EXPECT_TRUE(fs::exists(staging / "sqlite-primary"));
  // The plaintext key is in no file but the predecessor's own.
  for (const auto& entry : fs::recursive_directory_iterator(home.folder())) {
    if (!entry.is_regular_file() || entry.path() == app_data / "secure-settings.json") continue;
    const std::string bytes = read_file(entry.path());
    EXPECT_EQ(bytes.find("sk-new"), std::string::npos) << entry.path();
    EXPECT_EQ(bytes.find("IHNrLW5ldyA="), std::string::npos) << entry.path();
  }
}

TEST_F(MigrationRunTest, AFailedCommitRollsBackTheDatabaseAndPutsBackTheVaultFilesAndValues) {
  // The trigger stays in the workspace's -wal only: a rollback that dropped the -wal would lose
  // it, and the workspace would not be the one before the run.
  {
    auto connection = open_database();
    sqlite3_db_config(connection.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    ASSERT_TRUE(qv::storage::execute_batch(
        connection.get(),
        "PRAGMA wal_autocheckpoint=0; CREATE TRIGGER planted BEFORE INSERT ON migration_audit "
        "WHEN NEW.status = 'commit_completed' BEGIN SELECT RAISE(ABORT, 'planted failure'); END"));
  }
  ASSERT_TRUE(fs::exists(database.string() + "-wal"));
  const std::string manifest_before = read_file(qv::workspace::secrets_manifest_path(workspace));
  const auto report = plan();

  auto run = qv::importer::migrate_staged_legacy_workspace(report, store);

  ASSERT_TRUE(run) << run.error();
  const auto& migration = run->migration;
  const fs::path staging = staging_of(report);
  const fs::path backup = staging / "workspace-db-backup.sqlite";
  EXPECT_EQ(migration.state, ImporterMigrationState::kFailed);
  EXPECT_EQ(migration.summary,
            "Document migration failed: failed to insert semantic migration audit row: planted "
            "failure The migration's transaction was rolled back. Staging artifacts were "
            "cleaned. The pre-import backup was kept at " +
                backup.string() + ".");
  EXPECT_EQ(migration.backup_path, backup.string());
  EXPECT_EQ(count("SELECT count(*) FROM documents"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM migration_audit"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM sqlite_master WHERE name = 'planted'"), 1);

  EXPECT_EQ(read_file(qv::workspace::secrets_manifest_path(workspace)), manifest_before);
  EXPECT_FALSE(fs::exists(qv::workspace::vault_fallback_path(workspace)));
  EXPECT_EQ(vault("provider.openai.api_key"), "sk-old");
  EXPECT_EQ(vault("legacy.theme"), std::nullopt);
  std::vector<fs::path> left;
  for (const auto& entry : fs::directory_iterator(staging)) left.push_back(entry.path());
  EXPECT_EQ(left, std::vector<fs::path>{backup});
}

// An older workspace left a key in the clear in the fallback file: the run moves it into the
// credential store, where it stays readable, instead of failing to write the file again.
TEST_F(MigrationRunTest, APlaintextKeyLeftInTheFallbackFileMovesToTheStore) {
  write_file(qv::workspace::vault_fallback_path(workspace),
             R"({"schemaVersion":1,"entries":{"provider.exa_pool.api_key":{"encoding":)"
             R"("utf8_plaintext","encrypted":false,"value":"exa-plain","importedFrom":"legacy",)"
             R"("importedAtEpochMs":42}},"updatedAtEpochMs":7})");
  auto run = qv::importer::migrate_staged_legacy_workspace(plan(), store);
  ASSERT_TRUE(run) << run.error();
  EXPECT_EQ(run->migration.state, ImporterMigrationState::kSuccess) << run->migration.summary;
  EXPECT_EQ(vault("provider.exa_pool.api_key"), "exa-plain");
  EXPECT_EQ(vault("provider.openai.api_key"), "sk-new");
  EXPECT_EQ(read_file(qv::workspace::vault_fallback_path(workspace)).find("exa-plain"),
            std::string::npos);
}

// The store refuses to take the old key back after the failed commit: the record of its old
// value outlives the run, and the next start's recovery puts it back.
TEST_F(MigrationRunTest, AnOldValueThatCouldNotGoBackIsPutBackByTheNextStart) {
  plant_commit_failure();
  refusing_store = &store;
  qv::importer::set_migration_step_hook([](std::string_view reached) {
    if (reached == "commit-failed") refusing_store->fail_writes(1312);
  });
  auto run = qv::importer::migrate_staged_legacy_workspace(plan(), store);
  qv::importer::set_migration_step_hook(nullptr);
  ASSERT_TRUE(run) << run.error();
  EXPECT_EQ(run->migration.state, ImporterMigrationState::kFailed);
  EXPECT_EQ(vault("provider.openai.api_key"), "sk-new");

  store.stop_failing();
  const auto recovered = qv::importer::recover_interrupted_import(workspace, store);
  ASSERT_TRUE(recovered) << recovered.error();
  EXPECT_EQ(vault("provider.openai.api_key"), "sk-old");
}

// An ordinary command of another process writes a document after the run backed the database
// up: the failed commit takes back the run's own rows only, never the other process's.
TEST_F(MigrationRunTest, AFailedCommitKeepsADocumentAnotherProcessWroteMeanwhile) {
  plant_commit_failure();
  static qv::test::QvInvokeOutcome other;
  qv::importer::set_migration_step_hook([](std::string_view reached) {
    if (reached != "database-backed-up") return;
    other = qv::test::run_qv_invoke(
        {"create_document", R"({"input":["Written meanwhile","modern","en","{}",null,null]})"});
  });
  auto run = qv::importer::migrate_staged_legacy_workspace(plan(), store);
  qv::importer::set_migration_step_hook(nullptr);

  ASSERT_TRUE(run) << run.error();
  ASSERT_EQ(other.status, 0) << other.err;
  EXPECT_EQ(run->migration.state, ImporterMigrationState::kFailed);
  EXPECT_EQ(count("SELECT count(*) FROM documents WHERE title = 'Written meanwhile'"), 1);
  EXPECT_EQ(count("SELECT count(*) FROM documents"), 1);
}

// A database SQLite cannot vouch for after the failed commit is replaced by the backup whole.
TEST_F(MigrationRunTest, ADatabaseDamagedWhenTheCommitFailedIsPutBackFromTheBackup) {
  plant_commit_failure();
  qv::importer::set_migration_step_hook([](std::string_view reached) {
    if (reached == "commit-failed") damage_header(damaged_database);
  });
  damaged_database = database;
  const auto report = plan();
  auto run = qv::importer::migrate_staged_legacy_workspace(report, store);
  qv::importer::set_migration_step_hook(nullptr);

  ASSERT_TRUE(run) << run.error();
  const fs::path backup = staging_of(report) / "workspace-db-backup.sqlite";
  EXPECT_NE(run->migration.summary.find(" Workspace database was restored from the backup copy."),
            std::string::npos)
      << run->migration.summary;
  EXPECT_EQ(read_file(database), read_file(backup));
  EXPECT_EQ(count("SELECT count(*) FROM documents"), 0);
  EXPECT_EQ(vault("provider.openai.api_key"), "sk-old");
}

TEST_F(MigrationRunTest, AStagedDatabaseGoneBeforeTheChoiceFailsWithoutTouchingTheWorkspace) {
  auto report = plan();
  report.staging.staged_files.erase(
      std::ranges::find(report.staging.staged_files, "sqlite-primary",
                        &qv::importer::ImporterStagedFilePlan::source_id));
  auto run = qv::importer::migrate_staged_legacy_workspace(report, store);
  ASSERT_TRUE(run) << run.error();
  EXPECT_EQ(run->migration.summary,
            "staged SQLite source sqlite-primary was planned but no staged file entry was found.");
  EXPECT_EQ(run->migration.source_database_path, std::nullopt);
  EXPECT_EQ(count("SELECT count(*) FROM documents"), 0);
  EXPECT_EQ(vault("provider.openai.api_key"), "sk-old");
  EXPECT_FALSE(fs::exists(staging_of(report) / "secure-settings-primary"));
}

TEST_F(MigrationRunTest, TheCommandRefusesAPlanThatIsNotReady) {
  execute(
      "INSERT INTO documents(id, title, template, language, created_at_epoch_ms, "
      "updated_at_epoch_ms) VALUES('d', 't', 'x', 'en', 1, 1)");
  EXPECT_EQ(call_error("execute_importer_migration", qv::JsonValue::object()),
            "importer migration is blocked until dry-run passes: Importer dry-run found blocking "
            "issues. Resolve before commit execution.");
}

// Its rollback would put back the workspace as it was before it began, undoing what a second
// migration or a restore in another process wrote meanwhile: a second one is refused instead.
TEST_F(MigrationRunTest, TheCommandIsRefusedWhileAnotherOperationHoldsTheWorkspace) {
  {
    const auto held = qv::workspace::take_workspace_lock(workspace);
    ASSERT_TRUE(held) << held.error();
    EXPECT_EQ(call_error("execute_importer_migration", qv::JsonValue::object()),
              qv::workspace::kWorkspaceBusyMessage);
    EXPECT_EQ(count("SELECT count(*) FROM documents"), 0);
  }
  const auto taken_again = qv::workspace::take_workspace_lock(workspace);
  EXPECT_TRUE(taken_again) << "the lock goes with the operation that held it";
}

// A crash while the rollback puts the backup back over a damaged database: the copy is whole
// and flushed beside the database before one rename makes it live, so the database is never a
// cut-off file. The run is killed at that moment.
TEST_F(MigrationRunTest, KilledWhileTheRollbackPutsTheBackupBackLeavesAWholeDatabase) {
  plant_commit_failure();
  const auto length_before = fs::file_size(database);
  damaged_database = database;
  const auto report = plan();
  const int status = run_killed_after(report, "rollback-staged", [](std::string_view reached) {
    if (reached == "commit-failed") damage_header(damaged_database);
  });
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
      << "the rollback never reached its copy: " << status;

  EXPECT_EQ(fs::file_size(database), length_before);
  const fs::path backup = staging_of(report) / "workspace-db-backup.sqlite";
  const fs::path staged = staging_of(report) / "workspace-db-rollback.sqlite";
  EXPECT_EQ(read_file(staged), read_file(backup));
  auto connection = qv::storage::open_sqlite(staged.native(), SQLITE_OPEN_READONLY);
  ASSERT_TRUE(connection) << connection.error();
  EXPECT_EQ(qv::storage::query_optional_text(connection->get(), "PRAGMA integrity_check").value(),
            std::optional<std::string>("ok"));
}

// The predecessor's keys are read where they are: a run killed in the middle of writing them
// leaves them in no file of the workspace, in the clear or in base64.
TEST_F(MigrationRunTest, KilledWhileWritingSecretsLeavesTheKeysInNoFile) {
  const int status = run_killed_after(plan(), "secret-written");
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  for (const auto& entry : fs::recursive_directory_iterator(home.folder())) {
    if (!entry.is_regular_file() || entry.path() == app_data / "secure-settings.json") continue;
    const std::string bytes = read_file(entry.path());
    EXPECT_EQ(bytes.find("sk-new"), std::string::npos) << entry.path();
    EXPECT_EQ(bytes.find("IHNrLW5ldyA="), std::string::npos) << entry.path();
  }
}

// What a dead run of an earlier version left in its staging folder goes at the next start.
TEST_F(MigrationRunTest, TheNextStartRemovesTheSecretsADeadRunStaged) {
  const fs::path left = workspace / "imports" / "staging" / "dead-run" / "secure-settings-primary";
  write_file(left, read_file(app_data / "secure-settings.json"));
  write_file(left.parent_path() / "sqlite-primary", "kept");
  const auto started = qv::test::run_qv_invoke({"--startup"});
  ASSERT_EQ(started.status, 0) << started.err;
  EXPECT_FALSE(fs::exists(left));
  EXPECT_TRUE(fs::exists(left.parent_path() / "sqlite-primary"));
}

}  // namespace
