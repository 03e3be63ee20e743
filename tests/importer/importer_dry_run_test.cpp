/*
 * Checks the plan and verdict that the get_importer_dry_run command gives for the files a
 * predecessor left behind, and that working them out changes nothing on disk. The fixture supplies
 * a temporary data home; a test plants files or workspace rows in it, calls the command and
 * compares the JSON reply. Discovery lists the sources, staging names what would be copied,
 * validation turns both and the state of the workspace database into issues, and the blocking ones
 * decide the state in the reply's result. The plain tests at the end call build_importer_dry_run
 * directly, with paths and flags that the command calls here do not pass.
 */
#include "importer/importer_dry_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "commands/dispatcher.h"
#include "storage/sqlite.h"
#include "support/json_value.h"
#include "test_support/command_workspace.h"
#include "test_support/file_tree.h"
#include "test_support/scoped_data_home.h"

namespace {

namespace fs = std::filesystem;
using qv::JsonValue;

using qv::test::file_tree_of;
using qv::test::run_sql_on;

// Keeps the order of the issues and any repeats, so comparing the codes also fails on a reordered,
// doubled or extra issue. An empty list gives an empty vector.
std::vector<std::string> issue_codes(const JsonValue& issues) {
  std::vector<std::string> codes;
  for (const JsonValue& issue : issues) codes.push_back(issue["code"]);
  return codes;
}

// The paths are member initializers that read home from the base class, which is built first. They
// must stay in sync with where the importer looks, since the tests both plant files there and
// expect these texts in the plan.
struct ImporterDryRunTest : qv::test::CommandWorkspace {
  fs::path app_data = home.app_data();
  // Lies under the same "data" folder as app_data, which makes it a sibling's database; the plan
  // lists it as sqlite-legacy-rootscan.
  fs::path sibling_db = home.folder() / "data" / "Tessmire" / "data" / "brisel.db";
  fs::path workspace_db = home.workspace_root() / "tessmire.db";

  // Runs before every test body, so a test starts with an app data folder that exists but has had
  // no predecessor file planted in it.
  void SetUp() override { fs::create_directories(app_data); }

  // Each call is a run of its own with a new run id, so a check that compares the plan with the
  // result must take both from one reply.
  JsonValue dry_run() { return call_ok("get_importer_dry_run", JsonValue::object()); }

  // A predecessor database in the layout it kept, with one resume row.
  void plant_legacy_database(const fs::path& database) {
    // WAL mode is stored in the database file, so a later connection is in WAL mode too, and an
    // ordinary open could leave -wal and -shm files beside it. This one table is enough for a dry
    // run without issues, although the reader of the staged copy also demands resume_sections.
    run_sql_on(database,
            "PRAGMA journal_mode=WAL; CREATE TABLE resumes(id TEXT PRIMARY KEY, title TEXT);"
            "INSERT INTO resumes VALUES('r1', 'Resume');");
  }

  // Ids run from d0 upwards on each call, so a second call in one test would repeat them. Sections
  // inserted later can refer to d0 as their document.
  void insert_documents(int count) {
    for (int i = 0; i < count; ++i) {
      execute("INSERT INTO documents(id, title, template, language, created_at_epoch_ms, "
              "updated_at_epoch_ms) VALUES('d" + std::to_string(i) + "', 't', 'x', 'en', 1, 1)");
    }
  }
};

// Having nothing to import is no command error: the call succeeds with a complete plan, and the
// trouble shows only in the issues and the state.
TEST_F(ImporterDryRunTest, AnEmptyDataFolderIsPlannedBlockedAndLeftUntouched) {
  // The snapshot covers the whole home folder, so a file created anywhere under it would show, not
  // just a change among the predecessor's files.
  const auto before = file_tree_of(home.folder());
  const JsonValue reply = dry_run();
  EXPECT_EQ(file_tree_of(home.folder()), before);

  const JsonValue& plan = reply["plan"];
  const std::string root = home.workspace_root().string();
  // The run id cannot be known beforehand, so it is taken from the reply and then has to match in
  // the staging path here and in the result below.
  const std::string run_id = plan["config"]["runId"];
  EXPECT_EQ(plan["version"], 1);
  EXPECT_EQ(plan["config"],
            (JsonValue{{"runId", run_id},
                       {"workspaceRoot", root},
                       {"workspaceDatabasePath", root + "/tessmire.db"},
                       {"stagingRoot", root + "/imports/staging/" + run_id},
                       {"strictMode", false}}));
  // The whole array is compared, which pins the order of the sources too. That order is not the
  // priority: the priorities read 2, 1, 4, 3, 5. The last entry stands for no file, has a fixed
  // text as its path and counts as existing even here.
  EXPECT_EQ(plan["discovery"]["sources"],
            (JsonValue::array(
                {{{"id", "sqlite-primary"}, {"sourceKind", "sqlite_database"},
                  {"path", app_data.string() + "/data/brisel.db"}, {"exists", false},
                  {"priority", 2}},
                 {{"id", "secure-settings-primary"}, {"sourceKind", "secure_settings"},
                  {"path", app_data.string() + "/secure-settings.json"}, {"exists", false},
                  {"priority", 1}},
                 {{"id", "window-state-primary"}, {"sourceKind", "window_state"},
                  {"path", app_data.string() + "/window-state.json"}, {"exists", false},
                  {"priority", 4}},
                 {{"id", "sqlite-legacy-rootscan"}, {"sourceKind", "sqlite_database"},
                  {"path", sibling_db.string()}, {"exists", false}, {"priority", 3}},
                 {{"id", "localstorage-fallback"}, {"sourceKind", "local_storage_fallback"},
                  {"path", "browser-local-storage"}, {"exists", true}, {"priority", 5}}})));
  // The local storage entry exists, yet it does not make the input viable; that takes a SQLite
  // database or the secure settings.
  EXPECT_EQ(plan["discovery"]["hasViableInput"], false);
  EXPECT_EQ(plan["discovery"]["warnings"],
            JsonValue::array({"No viable SQLite or secure settings source discovered. Importer "
                              "remains dry-run only."}));
  EXPECT_EQ(plan["staging"]["stagingDir"], plan["config"]["stagingRoot"]);
  EXPECT_EQ(plan["staging"]["stagedFiles"], JsonValue::array());
  // One action for each source, in the order of the sources above: the four missing files are
  // skipped, and local storage is ignored although it exists.
  EXPECT_EQ(plan["staging"]["actions"],
            JsonValue::array({"skip_missing", "skip_missing", "skip_missing", "skip_missing",
                              "ignore_unsupported"}));

  const JsonValue& validation = plan["validation"];
  // discoveredSources counts listed sources, present or not, hence 5 with no file on disk. The
  // other numbers add up to the three issues: two blocking ones and the warning at index 2.
  EXPECT_EQ(validation["totals"], (JsonValue{{"discoveredSources", 5},
                                             {"stagedFiles", 0},
                                             {"blockingIssues", 2},
                                             {"warningIssues", 1}}));
  // An issue about the staging set as a whole belongs to no single source, so its sourceId is
  // written as null.
  EXPECT_EQ(validation["issues"][2],
            (JsonValue{{"code", "empty_staging_set"},
                       {"severity", "warning"},
                       {"message", "No file-based source was staged for migration."},
                       {"sourceId", nullptr}}));
  EXPECT_EQ(validation["isReadyForTransform"], false);

  const JsonValue& verdict = reply["result"];
  EXPECT_EQ(verdict["runId"], run_id);
  EXPECT_EQ(verdict["state"], "dry_run_failed");
  EXPECT_EQ(verdict["summary"],
            "Importer dry-run found blocking issues. Resolve before commit execution.");
  // Only the blocking issues are repeated here; the empty_staging_set warning from the plan must
  // not appear among them.
  EXPECT_EQ(issue_codes(verdict["blockingIssues"]),
            (std::vector<std::string>{"missing_viable_source", "missing_sqlite_source"}));
  EXPECT_EQ(verdict["blockingIssues"][1]["message"],
            "No legacy SQLite database was discovered. The current execution slice only commits "
            "staged SQLite content into the desktop workspace.");

  // Both executions are written as null, never left out.
  ASSERT_TRUE(reply.contains("stagingExecution") && reply.contains("migrationExecution"));
  EXPECT_TRUE(reply["stagingExecution"].is_null());
  EXPECT_TRUE(reply["migrationExecution"].is_null());
  // The four members are plan, result and the two executions, so a member added to the reply has
  // to be added to this count.
  EXPECT_EQ(reply.size(), 4u);
}

// The command is started directly instead of through dry_run(), because the test needs the
// callback itself to see which thread runs it.
TEST_F(ImporterDryRunTest, TheRunIsAnsweredOffTheThreadThatDeliversCommands) {
  std::optional<std::thread::id> answer_thread;
  std::optional<qv::Result<std::string>> answer;
  ASSERT_TRUE(qv::commands::invoke_handler(app, "get_importer_dry_run", "{}",
                                           [&](qv::Result<std::string> result) {
                                             answer_thread = std::this_thread::get_id();
                                             answer = std::move(result);
                                           }));
  // The callback writes the two locals by reference from another thread. Waiting here puts those
  // writes before the reads below and keeps the callback from running after the locals are gone.
  runtime.wait_until_idle();
  // Tells two failures apart: a callback that never ran leaves the optional empty and prints "no
  // answer", while a failed command prints its own error.
  ASSERT_TRUE(answer && *answer) << (answer ? answer->error() : "no answer");
  EXPECT_NE(*answer_thread, std::this_thread::get_id());
}

// The two runs follow each other at once, so a run id made from a coarse clock alone could repeat
// here. The transform section holds nothing that belongs to a run and must come out equal both
// times.
TEST_F(ImporterDryRunTest, TheFixedPlanTextsAndAFreshRunIdEachCall) {
  const JsonValue first = dry_run();
  const JsonValue second = dry_run();
  EXPECT_NE(first["plan"]["config"]["runId"], second["plan"]["config"]["runId"]);
  EXPECT_EQ(first["plan"]["transform"], second["plan"]["transform"]);

  const JsonValue& transform = first["plan"]["transform"];
  EXPECT_EQ(transform["targetSchemaVersion"], 2);
  std::vector<std::string> step_modes;
  // Joining id and mode as "id:mode" lets one comparison pin the names, the modes and the order of
  // the steps.
  for (const JsonValue& step : transform["steps"]) {
    step_modes.push_back(step["id"].get<std::string>() + ":" + step["mode"].get<std::string>());
  }
  EXPECT_EQ(step_modes, (std::vector<std::string>{
                            "users_to_workspace:merge_into_workspace",
                            "resumes_to_documents:import_with_transform",
                            "sections_to_document_sections:import_with_transform",
                            "chat_to_ai_history:import_as_is",
                            "analysis_to_ai_analysis_records:import_with_transform",
                            "secure_settings_to_workspace_secrets:import_with_transform",
                            "window_state_to_workspace_settings:import_with_transform"}));
  // Index 5 is the sixth step, secure_settings_to_workspace_secrets.
  EXPECT_EQ(transform["steps"][5]["notes"],
            "Recover plaintext legacy secrets when possible and preserve encrypted safeStorage "
            "blobs for follow-up migration.");
  EXPECT_EQ(transform["droppedSurfaces"][1],
            (JsonValue{{"name", "auth_accounts runtime usage"},
                       {"reason", "Desktop runtime does not keep OAuth session model."}}));
  // These texts describe a later commit. The dry run writes none of the checkpoints; it only names
  // them, in the order they are to come.
  EXPECT_EQ(first["plan"]["commitBoundary"],
            (JsonValue{{"transactionScope", "workspace-db + migration-audit + secrets-adapter"},
                       {"rollbackStrategy", "transaction_rollback_and_backup_restore"},
                       {"checkpointWrites",
                        {"migration_audit.run_started", "migration_audit.validation_completed",
                         "migration_audit.commit_completed"}}}));
}

TEST_F(ImporterDryRunTest, WhichPredecessorFilesArePresentDecidesPlanAndIssues) {
  // One row of the table: the files to plant, the sources expected to be staged, in discovery
  // order, and the exact issue codes that follow.
  struct Case {
    const char* name;
    std::vector<fs::path> files;  // relative to the test home's folder
    std::vector<std::string> staged_ids;
    std::vector<std::string> issues;
    // Viable is weaker than ready: secure settings alone are viable input, but the missing SQLite
    // source still blocks the run.
    bool viable;
  };
  const fs::path data = "data";
  // Must name the same folder as home.app_data(), only relative to the home folder, or the
  // importer would not find what the cases plant.
  const fs::path app = data / "com.quorvane.desktop";
  // Window state alone is staged, so there is no empty_staging_set issue, but it counts as no
  // viable source and both missing-source issues remain. A sibling database alone is enough for a
  // run without issues. In the last case the staged ids follow discovery order, so sqlite-primary
  // with priority 2 stands before secure-settings-primary with priority 1.
  const std::vector<Case> cases{
      {"secure settings only", {app / "secure-settings.json"}, {"secure-settings-primary"},
       {"missing_sqlite_source"}, true},
      {"window state only", {app / "window-state.json"}, {"window-state-primary"},
       {"missing_viable_source", "missing_sqlite_source"}, false},
      {"sibling database only", {data / "Tessmire" / "data" / "brisel.db"},
       {"sqlite-legacy-rootscan"}, {}, true},
      {"everything",
       {app / "data" / "brisel.db", app / "secure-settings.json", app / "window-state.json",
        data / "Tessmire" / "data" / "brisel.db"},
       {"sqlite-primary", "secure-settings-primary", "window-state-primary",
        "sqlite-legacy-rootscan"},
       {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one home, so files of the case before must go first. This also removes the
    // app data folder made by SetUp, which is why it is created again.
    fs::remove_all(home.folder() / data);
    fs::create_directories(home.folder() / app);
    for (const fs::path& file : c.files) {
      if (file.filename() == "brisel.db") {
        plant_legacy_database(home.folder() / file);
      } else {
        qv::test::write_file(home.folder() / file, "{}");
      }
    }
    // Copied, not bound by reference: the reply is a temporary, and a reference into it would
    // dangle after this statement.
    const JsonValue plan = dry_run()["plan"];
    std::vector<std::string> staged;
    for (const JsonValue& file : plan["staging"]["stagedFiles"]) {
      staged.push_back(file["sourceId"]);
      // The staged file is named after the source id, not after the original file. In the last
      // case both databases are called brisel.db, and the ids keep their copies apart as
      // sqlite-primary and sqlite-legacy-rootscan.
      EXPECT_EQ(file["stagedPath"], plan["config"]["stagingRoot"].get<std::string>() + "/" +
                                        file["sourceId"].get<std::string>());
    }
    EXPECT_EQ(staged, c.staged_ids);
    EXPECT_EQ(issue_codes(plan["validation"]["issues"]), c.issues);
    EXPECT_EQ(plan["discovery"]["hasViableInput"], c.viable);
    // Holds because the issues used in these cases are all blocking. A case that expects only a
    // warning would need its own expected value.
    EXPECT_EQ(plan["validation"]["isReadyForTransform"], c.issues.empty());
  }
}

TEST_F(ImporterDryRunTest, TheWorkspaceDatabaseIsCountedWithoutBeingTouched) {
  // A source database keeps the missing-source issues out of the list, so what remains concerns
  // the target workspace alone.
  plant_legacy_database(app_data / "data" / "brisel.db");
  insert_documents(3);
  for (int i = 0; i < 10; ++i) {
    // Every section belongs to d0, so the documents have to be inserted first.
    execute("INSERT INTO document_sections(id, document_id, section_type, title, "
            "created_at_epoch_ms, updated_at_epoch_ms) VALUES('s" + std::to_string(i) +
            "', 'd0', 'summary', 't', 1, 1)");
  }
  for (int i = 0; i < 4; ++i) {
    execute("INSERT INTO migration_audit(id, run_id, source_kind, source_path, status, "
            "created_at_epoch_ms) VALUES('a" + std::to_string(i) + "', 'r', 'k', 'p', 's', 1)");
  }
  // Without a -wal the inserted rows are in the main file and the snapshot starts from a settled
  // state; a -wal left behind by the inspection would then show as a new file.
  ASSERT_FALSE(fs::exists(workspace_db.string() + "-wal"));
  const auto before = file_tree_of(home.folder());

  const JsonValue reply = dry_run();
  EXPECT_EQ(file_tree_of(home.folder()), before);
  const JsonValue& issues = reply["plan"]["validation"]["issues"];
  ASSERT_EQ(issue_codes(issues), (std::vector<std::string>{"target_workspace_not_empty",
                                                            "existing_migration_audit_history"}));
  // The message names each table that has rows, with its count: three documents and ten sections,
  // as inserted above.
  EXPECT_EQ(issues[0]["message"],
            "Target workspace already contains imported runtime data (documents=3, "
            "document_sections=10). Start from a clean workspace database before running this "
            "migration slice.");
  EXPECT_EQ(issues[1]["severity"], "warning");
  EXPECT_EQ(issues[1]["message"],
            "Target workspace already contains 4 migration_audit row(s). Review prior runs before "
            "importing again.");
  // The documents and sections cause the failure; earlier audit rows by themselves only warn, as
  // the next test shows.
  EXPECT_EQ(reply["result"]["state"], "dry_run_failed");
}

// The audit table is the only workspace table filled here, so the target does not count as holding
// imported data.
TEST_F(ImporterDryRunTest, EarlierAuditRowsOnlyWarnAndTheRunStaysReady) {
  plant_legacy_database(app_data / "data" / "brisel.db");
  execute("INSERT INTO migration_audit(id, run_id, source_kind, source_path, status, "
          "created_at_epoch_ms) VALUES('a', 'r', 'k', 'p', 's', 1)");
  const JsonValue reply = dry_run();
  EXPECT_EQ(reply["result"]["state"], "ready_for_execution");
  EXPECT_EQ(reply["result"]["summary"],
            "Importer dry-run is ready for staged SQLite execution, but review the warning set "
            "before commit.");
  // With nothing blocking, the member is still there as an empty array.
  EXPECT_EQ(reply["result"]["blockingIssues"], JsonValue::array());
}

TEST_F(ImporterDryRunTest, RowsCommittedOnlyInTheWorkspaceWalStillCount) {
  plant_legacy_database(app_data / "data" / "brisel.db");
  // The workspace is open elsewhere (the running app): its newest rows live only in the -wal.
  auto writer = open_database();
  // Turning off automatic checkpoints keeps the insert below in the -wal. The writer must also
  // stay open during the dry run, because closing the last connection would move the rows into the
  // main file and delete the -wal.
  ASSERT_TRUE(qv::storage::execute_batch(writer.get(), "PRAGMA wal_autocheckpoint=0;"));
  ASSERT_TRUE(qv::storage::execute_batch(
      writer.get(),
      "INSERT INTO documents(id, title, template, language, created_at_epoch_ms, "
      "updated_at_epoch_ms) VALUES('d', 't', 'x', 'en', 1, 1)"));
  ASSERT_TRUE(fs::exists(workspace_db.string() + "-wal"));

  // An inspection that read the main file alone would miss the document and report no issue at
  // all.
  const JsonValue issues = dry_run()["plan"]["validation"]["issues"];
  ASSERT_EQ(issue_codes(issues), (std::vector<std::string>{"target_workspace_not_empty"}));
  EXPECT_NE(issues[0]["message"].get<std::string>().find("(documents=1)"), std::string::npos);
}

TEST_F(ImporterDryRunTest, AWorkspaceThatCannotBeReadBlocksWithTheCause) {
  plant_legacy_database(app_data / "data" / "brisel.db");
  fs::create_directories(home.workspace_root());
  // A file of 4096 x characters lacks the SQLite header. SQLite notices this at the first read,
  // not when opening, so the expected message names documents, the table being inspected.
  qv::test::write_file(workspace_db, std::string(4096, 'x'));
  const JsonValue issues = dry_run()["plan"]["validation"]["issues"];
  ASSERT_EQ(issue_codes(issues), (std::vector<std::string>{"target_workspace_inspection_failed"}));
  EXPECT_EQ(issues[0]["message"],
            "Unable to inspect the target workspace database before migration: failed to inspect "
            "legacy table documents: file is not a database");
  // The unreadable file must keep its content byte for byte; it is neither repaired nor replaced.
  EXPECT_EQ(qv::test::read_file(workspace_db), std::string(4096, 'x'));
}

TEST(ImporterDryRunPlan, MissingTablesCountZeroAndAFolderNameIsNotAQuery) {
  qv::test::ScopedDataHome home;
  // "?" and "#" in a folder name must not be taken for parameters of the database address.
  const fs::path root = home.folder() / "odd?mode=rw#x" / "workspace";
  // document_sections is a view here, and selecting from it would give one row. The expected
  // message lists only documents=1, so neither the view nor a table that is absent may add to the
  // counts.
  run_sql_on(root / "tessmire.db",
          "CREATE TABLE documents(id TEXT); INSERT INTO documents VALUES('d');"
          "CREATE VIEW document_sections AS SELECT 1;");
  const auto report = qv::importer::build_importer_dry_run(
      {root, root / "tessmire.db", home.app_data(), true, false});
  std::vector<std::string> messages;
  for (const auto& issue : report.validation.issues) messages.push_back(issue.message);
  // No source was planted, so three issues come first: no viable source, no SQLite source and an
  // empty staging set. The one about the target workspace follows at index 3.
  ASSERT_EQ(messages.size(), 4u);
  EXPECT_EQ(messages[3],
            "Target workspace already contains imported runtime data (documents=1). Start from a "
            "clean workspace database before running this migration slice.");
}

TEST(ImporterDryRunPlan, StrictModeBlocksAnEmptyStagingSetAndAFolderWithoutParentHasNoSibling) {
  using qv::importer::ImporterIssueSeverity;
  qv::test::ScopedDataHome home;
  const fs::path root = home.workspace_root();
  const auto strict = qv::importer::build_importer_dry_run(
      {root, root / "tessmire.db", home.app_data(), true, true});
  EXPECT_TRUE(strict.config.strict_mode);
  ASSERT_EQ(strict.validation.issues.size(), 3u);
  EXPECT_EQ(strict.validation.issues[2].code, "empty_staging_set");
  // The same issue is a warning without strict mode. Here it moves to the blocking side, so the
  // total goes from two blocking issues to three.
  EXPECT_EQ(strict.validation.issues[2].severity, ImporterIssueSeverity::kBlocking);
  EXPECT_EQ(strict.validation.totals.blocking_issues, 3u);

  // A bare relative name has no parent folder, as a drive root has none.
  const auto at_root = qv::importer::build_importer_dry_run(
      {root, root / "tessmire.db", "quorvane-no-parent-probe", false, false});
  // Of the five usual sources two are absent: the sibling scan, which has no parent folder to
  // search, and the local storage entry. A set is used because only the presence of the ids
  // matters here, not their order.
  std::set<std::string> ids;
  for (const auto& source : at_root.discovery.sources) ids.insert(source.id);
  EXPECT_EQ(ids, (std::set<std::string>{"sqlite-primary", "secure-settings-primary",
                                        "window-state-primary"}));
  EXPECT_EQ(at_root.validation.totals.discovered_sources, 3u);
  // The actions shrink along with the sources, still one for each.
  EXPECT_EQ(at_root.staging.actions.size(), 3u);
}

}  // namespace
