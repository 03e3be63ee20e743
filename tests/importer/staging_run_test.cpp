/*
 * Exercises the copying of a predecessor program's files into a staging folder, at two levels. The
 * first fixture plants legacy files and sends the execute_importer_staging command through the
 * dispatcher, so the plan comes from a real dry run. The second writes plans by hand and passes
 * them straight to stage_legacy_sources, to reach states a dry run would not hand over. Both judge
 * a run by what it leaves behind: the manifest and audit JSON files, the rows in migration_audit
 * and the staged bytes. Expected sizes and digests come from the source files themselves, so those
 * are read or planted before the run starts.
 */
#include "importer/staging_run.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "commands/dispatcher.h"
#include "storage/sqlite.h"
#include "support/json_reader.h"
#include "support/json_value.h"
#include "test_support/command_workspace.h"
#include "test_support/file_tree.h"
#include "test_support/scoped_data_home.h"

namespace {

namespace fs = std::filesystem;
using qv::JsonValue;
using qv::importer::ImporterAuditWriteStatus;
using qv::importer::ImporterDryRunReport;
using qv::importer::ImporterStagedFilePlan;
using qv::importer::ImporterStagingState;
using qv::importer::LegacySourceKind;
using qv::test::file_tree_of;
using qv::test::read_file;
using qv::test::run_sql_on;
using qv::test::write_file;

// Distinctive enough that a plain byte search through the files of the temporary home finds it
// only where the secret was really written.
constexpr const char* kSecret = "sk-staging-secret-4711";

// Computes the digest apart from the importer, as the expected value for its "sha256" fields. The
// hex buffer takes two digits per digest byte plus the terminating zero that sodium_bin2hex
// writes, 32 * 2 + 1 = 65, and that zero is what lets the array turn into a std::string.
std::string sha256_of(const std::string& bytes) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  char hex[crypto_hash_sha256_BYTES * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
  return hex;
}

// Text that does not parse is recorded as a failure and yields a default value, so the test goes
// on and its later comparisons fail too instead of reading an absent result.
JsonValue parse(const std::string& text) {
  auto value = qv::parse_json_text(text);
  EXPECT_TRUE(value) << value.error();
  return value ? *value : JsonValue();
}

// Keys come out in the order the object yields them, and callers compare with an ordered list, so
// a moved member fails just as a missing or extra one does.
std::vector<std::string> keys_of(const JsonValue& object) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : object.items()) keys.push_back(key);
  return keys;
}

// The query result has two layers: the outer one tells whether the query ran, the inner one
// whether it gave a row. If either is absent the function returns -1, which no count(*) can equal,
// so the caller's own comparison fails as well.
std::int64_t count_rows(const fs::path& database, const std::string& sql) {
  auto connection = qv::storage::open_sqlite(database.string(), SQLITE_OPEN_READWRITE);
  EXPECT_TRUE(connection) << connection.error();
  auto value = qv::storage::query_optional_int64(connection->get(), sql);
  EXPECT_TRUE(value && *value) << (value ? "no row" : value.error());
  return value && *value ? **value : -1;
}

// The predecessor's database in WAL mode with its last transaction only in the -wal file, as a
// running or crashed predecessor leaves it.
void plant_legacy_database_with_wal_tail(const fs::path& database) {
  // SQLite checkpoints a WAL database when its last connection closes, which is how r1 comes to
  // rest in the main file. WAL mode is stored in the database, so the connection opened next is in
  // it without asking.
  run_sql_on(database,
             "PRAGMA journal_mode=WAL; CREATE TABLE resumes(id TEXT PRIMARY KEY, title TEXT);"
             "INSERT INTO resumes VALUES('r1', 'Checkpointed');");
  auto connection = qv::storage::open_sqlite(database.string(), SQLITE_OPEN_READWRITE);
  ASSERT_TRUE(connection) << connection.error();
  // Without this switch, closing the connection at the end of the function would checkpoint r2
  // into the main file and delete the -wal, and the tests would no longer cover a pending log.
  sqlite3_db_config(connection->get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // Automatic checkpoints are turned off before the insert, so the commit itself cannot move r2
  // either. A copy of the main file alone then shows one row, and only a copy that includes the
  // log shows two.
  ASSERT_TRUE(qv::storage::execute_batch(connection->get(),
                                         "PRAGMA wal_autocheckpoint=0;"
                                         "INSERT INTO resumes VALUES('r2', 'Only in the wal');"));
}

// The paths are built by member initialisers, which run after the base class has set up home and
// in declaration order, so app_data has to stay above the members derived from it.
struct ExecuteImporterStagingTest : qv::test::CommandWorkspace {
  fs::path app_data = home.app_data();
  fs::path legacy_db = app_data / "data" / "brisel.db";
  fs::path secure_settings = app_data / "secure-settings.json";
  fs::path window_state = app_data / "window-state.json";
  fs::path workspace_db = home.workspace_root() / "tessmire.db";

  // Only the folder is made here. Planting the legacy files is left to each test, because one of
  // them needs a home without any.
  void SetUp() override { fs::create_directories(app_data); }

  void plant_predecessor() {
    plant_legacy_database_with_wal_tail(legacy_db);
    write_file(secure_settings, std::string(R"({"provider.openai.api_key":")") + kSecret + "\"}");
    write_file(window_state, R"({"width":1280,"height":800})");
  }

  // Takes in the whole data folder rather than just the database, so a -wal or -shm file that a
  // run changed, created or removed beside it shows up as a difference.
  std::map<std::string, std::string> predecessor_files() {
    auto tree = file_tree_of(app_data / "data");
    tree["secure-settings.json"] = read_file(secure_settings);
    tree["window-state.json"] = read_file(window_state);
    return tree;
  }
};

TEST_F(ExecuteImporterStagingTest, CopiesThePlannedFilesWithDigestsManifestAuditFileAndRows) {
  plant_predecessor();
  (void)open_database();
  // Taken after the workspace database is opened and before the command runs, so that any
  // difference at the end of the test is the work of the run.
  const auto before = predecessor_files();
  // Listed in the order of the manifest entries, because the loop below pairs sources with entries
  // by index. The database is represented by its main file alone.
  const std::string sources[] = {read_file(secure_settings), read_file(legacy_db),
                                 read_file(window_state)};

  const JsonValue report = call_ok("execute_importer_staging", JsonValue::object());

  const JsonValue& execution = report["stagingExecution"];
  EXPECT_EQ(report["migrationExecution"], nullptr);
  EXPECT_EQ(execution["state"], "success");
  EXPECT_EQ(execution["stagedFileCount"], 3);
  // Only the main database file counts towards the total: the bytes of its -wal are not added,
  // although the staged copy does include what that log holds.
  EXPECT_EQ(execution["copiedBytes"], sources[0].size() + sources[1].size() + sources[2].size());
  EXPECT_EQ(execution["auditWriteStatus"], "written");
  EXPECT_EQ(execution["warnings"], JsonValue::array());
  // The run id is made during the call, so the staging folder can only be worked out from the
  // report.
  const std::string run_id = report["plan"]["config"]["runId"];
  const fs::path staging = home.workspace_root() / "imports" / "staging" / run_id;
  EXPECT_EQ(execution["manifestPath"], (staging / "importer-staging-manifest.json").string());

  const std::string manifest_text = read_file(staging / "importer-staging-manifest.json");
  // These two checks look at the raw text, since parsing would hide the two-space indentation, the
  // key order at the start and a final newline.
  EXPECT_TRUE(manifest_text.starts_with("{\n  \"version\": 1,\n  \"runId\": \"" + run_id));
  EXPECT_FALSE(manifest_text.ends_with("\n"));
  const JsonValue manifest = parse(manifest_text);
  EXPECT_EQ(keys_of(manifest), (std::vector<std::string>{"version", "runId", "generatedAtEpochMs",
                                                         "stagingDir", "files"}));
  ASSERT_EQ(manifest["files"].size(), 3u);
  const char* ids[] = {"secure-settings-primary", "sqlite-primary", "window-state-primary"};
  for (std::size_t i = 0; i < 3; ++i) {
    const JsonValue& file = manifest["files"][i];
    EXPECT_EQ(file["sourceId"], ids[i]);
    EXPECT_EQ(file["status"], "copied");
    // The secure settings entry also keeps the digest and size of what was copied, even though the
    // copy itself is gone by the time the command answers.
    EXPECT_EQ(file["sha256"], sha256_of(sources[i])) << ids[i];
    EXPECT_EQ(file["bytes"], sources[i].size());
  }
  EXPECT_EQ(keys_of(manifest["files"][0]),
            (std::vector<std::string>{"sourceId", "sourceKind", "sourcePath", "stagedPath", "status",
                                      "bytes", "sha256", "preexistingTarget", "error"}));
  const JsonValue audit = parse(read_file(staging / "importer-staging-audit.json"));
  EXPECT_EQ(keys_of(audit),
            (std::vector<std::string>{"version", "runId", "createdAtEpochMs", "stagingState",
                                      "validationBlockingIssues", "validationWarningIssues",
                                      "stagedFileCount", "copiedBytes", "warnings", "files"}));
  EXPECT_EQ(audit["files"], manifest["files"]);

  // One row per staged file, each with an imported_count of 1, so three files give three rows and
  // not one row that counts to three.
  EXPECT_EQ(count("SELECT count(*) FROM migration_audit WHERE run_id = '" + run_id +
                  "' AND status = 'staged_copied' AND imported_count = 1 AND dropped_count = 0 "
                  "AND warning_count = 0"),
            3);
  auto connection = open_database();
  auto details = qv::storage::query_optional_text(
      connection.get(), "SELECT source_kind || ' ' || details_json FROM migration_audit WHERE "
                        "details_json LIKE '%window-state-primary%'");
  ASSERT_TRUE(details && *details);
  // The column spells the kind WindowState while the JSON spells it window_state. The JSON here is
  // compact with its keys in alphabetical order, unlike a manifest entry, and it has no "status"
  // because the row has a column for that.
  EXPECT_EQ(**details, "WindowState {\"bytes\":" + std::to_string(sources[2].size()) +
                           ",\"error\":null,\"preexistingTarget\":false,\"sha256\":\"" +
                           sha256_of(sources[2]) +
                           "\",\"sourceId\":\"window-state-primary\",\"sourceKind\":\"window_"
                           "state\",\"sourcePath\":\"" + window_state.string() +
                           "\",\"stagedPath\":\"" + (staging / "window-state-primary").string() +
                           "\"}");

  // The transaction that only reached the predecessor's -wal is in the staged copy too.
  EXPECT_EQ(count_rows(staging / "sqlite-primary", "SELECT count(*) FROM resumes"), 2);
  // The staged secrets are gone; their entry stays; nothing but the original holds the secret.
  EXPECT_FALSE(fs::exists(staging / "secure-settings-primary"));
  // The walk covers the whole temporary home, so the secret would also be found in the workspace
  // database, the manifest or the audit file, not just in the staging folder.
  for (const auto& entry : fs::recursive_directory_iterator(home.folder())) {
    if (!entry.is_regular_file() || entry.path() == secure_settings) continue;
    EXPECT_EQ(read_file(entry.path()).find(kSecret), std::string::npos) << entry.path();
  }
  // The legacy files were only read.
  EXPECT_EQ(predecessor_files(), before);
}

// No legacy files are planted, so the dry run reports blocking issues and the command stops there.
// Comparing the tree of the whole home shows that not even a staging folder was made.
TEST_F(ExecuteImporterStagingTest, APlanThatIsNotReadyIsRefusedBeforeAnythingIsCreated) {
  const auto before = file_tree_of(home.folder());
  EXPECT_EQ(call_error("execute_importer_staging", JsonValue::object()),
            "importer staging is blocked until dry-run passes: Importer dry-run found blocking "
            "issues. Resolve before commit execution.");
  EXPECT_EQ(file_tree_of(home.folder()), before);
}

// Nothing is planted here either, so the answer is a refusal; the callback ignores its content and
// notes only the thread it runs on.
TEST_F(ExecuteImporterStagingTest, TheRunIsAnsweredOffTheThreadThatDeliversCommands) {
  std::optional<std::thread::id> answer_thread;
  ASSERT_TRUE(qv::commands::invoke_handler(
      app, "execute_importer_staging", "{}",
      [&](qv::Result<std::string>) { answer_thread = std::this_thread::get_id(); }));
  // The callback writes to a local variable captured by reference, so the test has to wait for it
  // before reading the variable or leaving the scope.
  runtime.wait_until_idle();
  ASSERT_TRUE(answer_thread);
  EXPECT_NE(*answer_thread, std::this_thread::get_id());
}

// A workspace database of a newer program is refused as every open refuses it, before a row of
// the run is written into it.
TEST_F(ExecuteImporterStagingTest, ANewerWorkspaceDatabaseIsRefusedAndLeftUnchanged) {
  // With the predecessor in place the dry run passes, so the refusal below comes from the schema
  // version and not from a blocked plan.
  plant_predecessor();
  (void)open_database();
  run_sql_on(workspace_db, "UPDATE workspace_metadata SET schema_version = 9");
  // Read after the version has been raised to 9; a snapshot taken earlier would differ from the
  // file for the test's own reasons.
  const std::string bytes = read_file(workspace_db);
  EXPECT_EQ(call_error("execute_importer_staging", JsonValue::object()),
            "the workspace database " + workspace_db.string() +
                " has schema version 9, newer than version 7 that this build supports; it was "
                "left unchanged");
  EXPECT_EQ(read_file(workspace_db), bytes);
}

// Runs of the staging step on plans the tests write themselves, for what a dry run cannot
// produce: a source gone since the plan, a target already there, no files at all.
struct StageLegacySourcesTest : testing::Test {
  qv::test::ScopedDataHome home;
  fs::path root = home.folder() / "run";
  fs::path staging = root / "staging";
  fs::path database = root / "tessmire.db";

  // Fills in just the run id, the database path, the staging folder and the files, which is what
  // these tests rely on; the rest keeps its defaults.
  ImporterDryRunReport report_of(std::vector<ImporterStagedFilePlan> files) {
    ImporterDryRunReport report;
    report.config.run_id = "run-1";
    report.config.workspace_database_path = database.string();
    report.staging.staging_dir = staging.string();
    report.staging.staged_files = std::move(files);
    return report;
  }

  // An absent value for bytes leaves the source unwritten, while an empty string writes a file of
  // zero bytes. The first is staged as "missing", the second as a normal copy. The target is named
  // after the id, as in a run of the command.
  ImporterStagedFilePlan plan(const std::string& id, const std::optional<std::string>& bytes,
                              LegacySourceKind kind = LegacySourceKind::kWindowState) {
    const fs::path source = root / "sources" / id;
    if (bytes) write_file(source, *bytes);
    return {id, source.string(), (staging / id).string(), kind};
  }

  // Called by each test that wants audit rows. The database file comes into being here, so a test
  // that leaves the call out runs without one.
  void create_audit_table() {
    run_sql_on(database,
               "CREATE TABLE migration_audit(id TEXT PRIMARY KEY, run_id TEXT NOT NULL, "
               "source_kind TEXT NOT NULL, source_path TEXT NOT NULL, status TEXT NOT NULL, "
               "imported_count INTEGER NOT NULL DEFAULT 0, dropped_count INTEGER NOT NULL "
               "DEFAULT 0, warning_count INTEGER NOT NULL DEFAULT 0, details_json TEXT NOT NULL "
               "DEFAULT '{}', created_at_epoch_ms INTEGER NOT NULL)");
  }
};

TEST_F(StageLegacySourcesTest, MissingSourcesAndExistingTargetsAreReportedPerFile) {
  create_audit_table();
  // The missing file is planned first, yet the manifest checks below find it at index 1: entries
  // are ordered by source id, not by their place in the plan.
  auto report = report_of({plan("b-missing", std::nullopt), plan("a-present", "")});
  // The old target is put under the missing source, so one file collects both warnings, and the
  // existing target is reported first.
  write_file(staging / "b-missing", "left from before");

  auto staged = qv::importer::stage_legacy_sources(report, {.write_audit_rows = true});

  ASSERT_TRUE(staged) << staged.error();
  EXPECT_EQ(staged->state, ImporterStagingState::kPartial);
  // One of two files was copied, hence the partial state, but that file is empty and adds no
  // bytes. Its digest is that of empty input, while the missing file has a null digest.
  EXPECT_EQ(staged->copied_bytes, 0u);
  const std::string missing_source = (root / "sources" / "b-missing").string();
  EXPECT_EQ(staged->warnings,
            (std::vector<std::string>{
                "staging target already existed before copy: " + (staging / "b-missing").string(),
                "source missing during staging: " + missing_source}));
  const JsonValue manifest = parse(read_file(staging / "importer-staging-manifest.json"));
  EXPECT_EQ(manifest["files"][0]["sha256"], sha256_of(""));
  EXPECT_EQ(manifest["files"][1]["status"], "missing");
  EXPECT_EQ(manifest["files"][1]["sha256"], nullptr);
  EXPECT_EQ(manifest["files"][1]["preexistingTarget"], true);
  EXPECT_EQ(count_rows(database, "SELECT count(*) FROM migration_audit WHERE status = "
                                 "'staged_missing' AND imported_count = 0 AND warning_count = 2"),
            1);
}

// Nothing to stage gives the failed state, not an error result: the call still returns a value,
// and callers have to look at the state. The audit counts as written even with no row to insert.
TEST_F(StageLegacySourcesTest, AnEmptyPlanFailsButWritesBothFilesAndAnEmptyAuditTransaction) {
  create_audit_table();
  auto staged = qv::importer::stage_legacy_sources(report_of({}), {.write_audit_rows = true});
  ASSERT_TRUE(staged) << staged.error();
  EXPECT_EQ(staged->state, ImporterStagingState::kFailed);
  EXPECT_EQ(staged->staged_file_count, 0u);
  EXPECT_EQ(staged->audit_write_status, ImporterAuditWriteStatus::kWritten);
  EXPECT_EQ(parse(read_file(staging / "importer-staging-audit.json"))["files"], JsonValue::array());
}

TEST_F(StageLegacySourcesTest, AuditRowFailuresOnlyWarnAndLeaveNoRowOfTheRun) {
  // The audit table and its database do not exist yet. Staging does not create them; it reports
  // them as not found and still returns its result.
  auto without_database = qv::importer::stage_legacy_sources(report_of({plan("a", "x")}),
                                                             {.write_audit_rows = true});
  ASSERT_TRUE(without_database) << without_database.error();
  EXPECT_EQ(without_database->audit_write_status, ImporterAuditWriteStatus::kFailed);
  EXPECT_EQ(without_database->warnings.back(),
            "migration_audit write skipped/failed: workspace database not found at " +
                database.string());

  // The staging folder is cleared between the three runs, since a copy of "a" left from the run
  // before would add a warning about an existing target.
  fs::remove_all(staging);
  create_audit_table();
  // Earlier inserts of the same transaction are visible to the trigger: it sees 0 rows before "a",
  // 1 before "b" and 2 before "c", so the third insert aborts. The count of 0 afterwards shows
  // that the first two were rolled back with it.
  run_sql_on(database,
             "CREATE TRIGGER third BEFORE INSERT ON migration_audit WHEN (SELECT count(*) FROM "
             "migration_audit) = 2 BEGIN SELECT RAISE(ABORT, 'planted failure'); END");
  auto third_fails = qv::importer::stage_legacy_sources(
      report_of({plan("a", "1"), plan("b", "2"), plan("c", "3")}), {.write_audit_rows = true});
  ASSERT_TRUE(third_fails) << third_fails.error();
  EXPECT_EQ(third_fails->audit_write_status, ImporterAuditWriteStatus::kFailed);
  EXPECT_EQ(third_fails->warnings.back(),
            "migration_audit write skipped/failed: failed to insert migration_audit row: planted "
            "failure");
  EXPECT_EQ(count_rows(database, "SELECT count(*) FROM migration_audit"), 0);
  // The audit file was written before the rows, so it never carries their warning.
  EXPECT_EQ(parse(read_file(staging / "importer-staging-audit.json"))["warnings"],
            JsonValue::array());

  fs::remove_all(staging);
  // Default options leave the audit rows out, and that is reported as skipped without a warning,
  // in contrast to a write that was tried and failed.
  auto skipped = qv::importer::stage_legacy_sources(report_of({plan("a", "1")}), {});
  ASSERT_TRUE(skipped) << skipped.error();
  EXPECT_EQ(skipped->audit_write_status, ImporterAuditWriteStatus::kSkipped);
  EXPECT_TRUE(skipped->warnings.empty());
}

TEST_F(StageLegacySourcesTest, ADatabaseCopyNeverKeepsTheCompanionsOfAnEarlierCopy) {
  const auto database_plan = plan("sqlite-primary", std::nullopt, LegacySourceKind::kSqliteDatabase);
  run_sql_on(database_plan.source_path, "CREATE TABLE t(x); INSERT INTO t VALUES(1);");
  // SQLite takes a -wal lying beside a database for that database's own log. The source has no
  // companions here, so overwriting alone would not remove these; they have to be deleted.
  write_file(staging / "sqlite-primary-wal", "stale wal of another database");
  write_file(staging / "sqlite-primary-shm", "stale shm");

  auto staged = qv::importer::stage_legacy_sources(report_of({database_plan}), {});

  ASSERT_TRUE(staged) << staged.error();
  EXPECT_EQ(staged->state, ImporterStagingState::kSuccess);
  EXPECT_FALSE(fs::exists(staging / "sqlite-primary-wal"));
  EXPECT_FALSE(fs::exists(staging / "sqlite-primary-shm"));
  EXPECT_EQ(count_rows(staging / "sqlite-primary", "SELECT count(*) FROM t"), 1);
}

// A predecessor in rollback-journal mode caught in the middle of a transaction: its main file
// already holds rows that were never committed (the cache spilled them), and only its journal
// can take them out again. It is not copied.
TEST_F(StageLegacySourcesTest, ADatabaseInTheMiddleOfATransactionIsNotCopied) {
  const auto database_plan = plan("sqlite-primary", std::nullopt, LegacySourceKind::kSqliteDatabase);
  const fs::path source = database_plan.source_path;
  run_sql_on(source, "PRAGMA journal_mode=DELETE; CREATE TABLE t(x); INSERT INTO t VALUES(1);");
  // The writer stays open across the staging call, because closing it would roll the transaction
  // back and remove the journal that the test depends on.
  auto writer = qv::storage::open_sqlite(source.string(), SQLITE_OPEN_READWRITE).value();
  // A cache of one page cannot hold 2000 rows of 300 random bytes, about 600,000 bytes, so SQLite
  // has to write uncommitted pages to the main file before the commit.
  ASSERT_TRUE(qv::storage::execute_batch(
      writer.get(),
      "PRAGMA cache_size=1; BEGIN; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
      "WHERE i < 2000) INSERT INTO t SELECT randomblob(300) FROM n;"));
  ASSERT_TRUE(fs::exists(source.string() + "-journal"));

  auto staged = qv::importer::stage_legacy_sources(report_of({database_plan}), {});

  ASSERT_TRUE(staged) << staged.error();
  EXPECT_NE(staged->state, ImporterStagingState::kSuccess);
  const std::string refusal = "the predecessor's database " + source.string() +
                              " has an unfinished transaction in " + source.string() +
                              "-journal; close the old app (or open it once and close it) and "
                              "try again";
  EXPECT_EQ(staged->warnings, std::vector<std::string>{refusal});
  const JsonValue manifest = parse(read_file(staging / "importer-staging-manifest.json"));
  // The status is "error" and not "missing", since the source exists but was refused. The same
  // sentence serves as the entry's error and as the run's only warning.
  EXPECT_EQ(manifest["files"][0]["status"], "error");
  EXPECT_EQ(manifest["files"][0]["error"], refusal);
  EXPECT_FALSE(fs::exists(staging / "sqlite-primary"));
  ASSERT_TRUE(qv::storage::execute_batch(writer.get(), "ROLLBACK"));
}

}  // namespace
