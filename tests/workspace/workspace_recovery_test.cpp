/*
 * Builds databases and recovery folders in a temporary home and runs the recovery code on them.
 * The tests follow a switch of workspace: a database file is classified, a source is scheduled as
 * pending in state.json, and the next start applies it, keeping what it replaced in a folder named
 * after the operation. The order matters, because applying clears the pending entry that holds the
 * operation's id. Later tests interrupt or block the switch at chosen points, and the last two
 * check the database copy by itself.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "storage/consistent_copy.h"
#include "storage/sqlite.h"
#include "storage/workspace_database.h"
#include "test_support/file_tree.h"
#include "test_support/scoped_data_home.h"
#include "workspace/database_classification.h"
#include "workspace/recovery_commands.h"
#include "workspace/recovery_sources.h"
#include "workspace/recovery_state.h"
#include "workspace/startup_recovery.h"

namespace {

namespace fs = std::filesystem;
using qv::workspace::WorkspaceDatabaseKind;
using Kind = WorkspaceDatabaseKind;

// A database as a new workspace seeds it, at any path.
void seed_database(const fs::path& file) {
  fs::create_directories(file.parent_path());
  // The connection closes when `opened` goes out of scope, so the caller gets a file nobody holds
  // open.
  auto opened = qv::storage::open_workspace_database_at(file);
  ASSERT_TRUE(opened) << opened.error();
}

// Opens without the create flag, so the file has to exist already. A failed ASSERT here leaves
// only this helper; the calling test goes on.
void run_sql(const fs::path& file, const std::string& sql) {
  auto db = qv::storage::open_sqlite(file.native(), SQLITE_OPEN_READWRITE).value();
  auto done = qv::storage::execute_batch(db.get(), sql);
  ASSERT_TRUE(done) << sql << ": " << done.error();
}

const char* const kOneDocument =
    "INSERT INTO documents (id, title, template, language, created_at_epoch_ms, "
    "updated_at_epoch_ms) VALUES ('d1', '简历', 'classic', 'zh', 1, 1)";

// The read-only open cannot create a missing database, so a wrong path fails instead of counting
// 0.
std::size_t document_count(const fs::path& file) {
  auto db = qv::storage::open_sqlite(file.native(), SQLITE_OPEN_READONLY).value();
  return static_cast<std::size_t>(
      qv::storage::query_optional_int64(db.get(), "SELECT COUNT(*) FROM documents")->value_or(0));
}

struct WorkspaceRecoveryTest : testing::Test {
  qv::test::ScopedDataHome home;
  fs::path root() const { return home.workspace_root(); }
  fs::path database() const { return root() / "tessmire.db"; }
  fs::path recovery() const { return root() / "workspace-recovery"; }
  // The legacy workspace lives in a sibling of the app's own data folder, so seeding it leaves
  // `root()` untouched.
  fs::path legacy_database() const {
    return home.app_data().parent_path() / "com.vendrasi.desktop" / "workspace" / "tessmire.db";
  }
};

TEST_F(WorkspaceRecoveryTest, ClassifiesEachKindOfFile) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because none of the lambdas below captures anything; each
    // gets its path as the argument.
    void (*make)(const fs::path&);
    Kind expected;
  };
  const Case cases[] = {
      {"nothing there", [](const fs::path&) {}, Kind::kMissing},
      {"empty file", [](const fs::path& f) { qv::test::write_file(f, ""); }, Kind::kUnknown},
      {"random bytes",
       [](const fs::path& f) { qv::test::write_file(f, std::string(4096, '\x5a')); },
       Kind::kDamaged},
      {"seed rows only", [](const fs::path& f) { seed_database(f); }, Kind::kSeedOnly},
      {"seed rows and an index",
       [](const fs::path& f) {
         seed_database(f);
         // An extra index holds no rows of its own, so the file still counts as seed only.
         run_sql(f, "CREATE INDEX extra_index ON documents(title)");
       },
       Kind::kSeedOnly},
      {"one document",
       [](const fs::path& f) {
         seed_database(f);
         run_sql(f, kOneDocument);
       },
       Kind::kUserData},
      {"a changed theme",
       [](const fs::path& f) {
         seed_database(f);
         // No document is added: one changed setting in a seeded row is enough to make the file
         // user data.
         run_sql(f, "UPDATE workspace_settings SET theme = 'dark'");
       },
       Kind::kUserData},
      {"a newer schema, even with documents",
       [](const fs::path& f) {
         seed_database(f);
         // The document alone would give kUserData, as in the case above. Schema version 8
         // outranks it, so a workspace from a newer schema is not taken for one this code
         // understands.
         run_sql(f, std::string(kOneDocument) + "; UPDATE workspace_metadata SET schema_version = 8");
       },
       Kind::kUnknown},
      {"a view",
       [](const fs::path& f) {
         seed_database(f);
         // A view stores no rows, yet unlike an index it makes the whole file unknown.
         run_sql(f, "CREATE VIEW titles AS SELECT title FROM documents");
       },
       Kind::kUnknown},
      {"a foreign table",
       [](const fs::path& f) {
         seed_database(f);
         run_sql(f, "CREATE TABLE notes (id TEXT)");
       },
       Kind::kUnknown},
  };
  for (const Case& c : cases) {
    const fs::path file = home.folder() / "fixtures" / (std::string(c.name) + ".db");
    // The folder exists even for the "nothing there" case, so kMissing comes from the absent file
    // and not from an absent parent.
    fs::create_directories(file.parent_path());
    c.make(file);
    EXPECT_EQ(qv::workspace::classify_workspace_database(file), c.expected) << c.name;
  }
}

// A second process that holds the only write lock a rollback-journal database has, from its
// construction until it is destroyed.
class ExclusiveLockHolder {
 public:
  // Forks a child that takes the lock and then sends one byte through a pipe. The parent blocks on
  // that byte, so the constructor does not return while the child is still on its way to the lock.
  explicit ExclusiveLockHolder(const fs::path& file) {
    int ready[2];
    if (pipe(ready) != 0) return;
    holder_ = fork();
    if (holder_ == 0) {
      close(ready[0]);
      sqlite3* db = nullptr;
      sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
      sqlite3_exec(db, "BEGIN EXCLUSIVE; UPDATE documents SET title = title;", nullptr, nullptr,
                   nullptr);
      // Sent only after the BEGIN EXCLUSIVE batch has returned; sent earlier, the parent could run
      // ahead of the lock.
      const char signal_byte = 1;
      (void)!write(ready[1], &signal_byte, 1);
      // The connection must stay open, since closing it would drop the lock. `_exit` keeps the
      // child from running the test program's exit handlers and flushing its copied buffers.
      pause();
      _exit(0);
    }
    // The parent gives up its own write end first. Otherwise, if the child died without writing,
    // the read below would wait forever instead of returning 0 and leaving `holding_` false.
    close(ready[1]);
    char byte = 0;
    holding_ = holder_ > 0 && read(ready[0], &byte, 1) == 1;
    close(ready[0]);
  }
  ~ExclusiveLockHolder() {
    // This guard is essential: `kill` with -1 would signal every process the user may signal, and
    // with 0 the whole process group.
    if (holder_ <= 0) return;
    kill(holder_, SIGKILL);
    // Waiting reaps the child and also ensures that its file locks are gone, so the database is
    // free once the destructor returns.
    waitpid(holder_, nullptr, 0);
  }
  // A copy would kill and reap the same process id a second time.
  ExclusiveLockHolder(const ExclusiveLockHolder&) = delete;
  ExclusiveLockHolder& operator=(const ExclusiveLockHolder&) = delete;

  bool holding() const { return holding_; }

 private:
  // Stays -1 when the pipe or the fork fails, and the destructor then has nothing to end.
  pid_t holder_ = -1;
  bool holding_ = false;
};

TEST_F(WorkspaceRecoveryTest, ADatabaseLockedPastTheBusyTimeoutIsUnavailable) {
  const fs::path file = home.folder() / "locked.db";
  seed_database(file);
  // In WAL mode readers carry on beside a writer. With a rollback journal an exclusive transaction
  // shuts them out too, which this test needs.
  run_sql(file, "PRAGMA journal_mode=DELETE");
  const ExclusiveLockHolder holder(file);
  ASSERT_TRUE(holder.holding());
  EXPECT_EQ(qv::workspace::classify_workspace_database(file), Kind::kUnavailable);
}

TEST_F(WorkspaceRecoveryTest, SchedulingNeedsAnOpenableSourceAndRecordsAPendingSwitch) {
  const fs::path app_data = home.app_data();
  // No before-migrate file exists yet: the id is known but its source cannot be opened. The id
  // "current" below is no recovery source at all and gets a different message.
  auto refused = qv::workspace::schedule_workspace_recovery(app_data, "before-migrate");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "此数据库无法安全开启，原件已保留");
  // A refusal must not leave a state file behind, or the next start would find something to act
  // on.
  EXPECT_FALSE(fs::exists(recovery() / "state.json"));
  EXPECT_EQ(qv::workspace::schedule_workspace_recovery(app_data, "current").error(),
            "找不到该工作区恢复来源");

  // The source id is the suffix of the file name: "before-migrate" stands for
  // tessmire.db.before-migrate.
  seed_database(root() / "tessmire.db.before-migrate");
  run_sql(root() / "tessmire.db.before-migrate", kOneDocument);
  auto scheduled = qv::workspace::schedule_workspace_recovery(app_data, "before-migrate");
  ASSERT_TRUE(scheduled) << scheduled.error();
  auto state = qv::workspace::load_recovery_state(recovery()).value();
  ASSERT_TRUE(state.pending.has_value());
  EXPECT_EQ(state.pending->source, "before-migrate");
  // False marks a switch the user asked for.
  EXPECT_FALSE(state.pending->automatic);
  // The operation is a UUID in text form: 32 hex digits and 4 hyphens make 36 characters.
  EXPECT_EQ(state.pending->operation.size(), 36u);

  const auto status = qv::workspace::get_workspace_recovery_status(app_data);
  EXPECT_EQ(status.pending, "before-migrate");
  // Only sources that exist are listed; there is no legacy database in this home.
  ASSERT_EQ(status.candidates.size(), 1u);
  EXPECT_EQ(status.candidates[0].kind, Kind::kUserData);
  EXPECT_TRUE(status.candidates[0].selectable);
}

TEST_F(WorkspaceRecoveryTest, AnUnreadableStateFileIsReportedAndBlocksSelection) {
  seed_database(root() / "tessmire.db.before-migrate");
  // Valid JSON of the wrong shape: the empty array parses, then fails to decode as a state of 3
  // elements.
  qv::test::write_file(recovery() / "state.json", "[]");
  const auto status = qv::workspace::get_workspace_recovery_status(home.app_data());
  ASSERT_TRUE(status.problem.has_value());
  EXPECT_EQ(status.problem->rfind("恢复记录无法读取：", 0), 0u) << *status.problem;
  EXPECT_NE(status.problem->find("struct RecoveryState with 3 elements"), std::string::npos);
  ASSERT_EQ(status.candidates.size(), 1u);
  EXPECT_FALSE(status.candidates[0].selectable);
}

// An entry whose ready marker cannot be read (a link to itself: even root cannot read through
// it) is named in the log, and the entries after it are still offered.
TEST_F(WorkspaceRecoveryTest, AnUnreadableRecoveryEntryIsLoggedAndTheRestAreListed) {
  const fs::path looping = recovery() / "00000000-0000-4000-8000-000000000001";
  const std::string saved = "00000000-0000-4000-8000-000000000002";
  fs::create_directories(recovery());
  // The link's target is its own name, relative to its folder, so resolving it never ends and
  // opening anything beneath it fails.
  fs::create_symlink(looping.filename(), looping);
  qv::test::write_file(recovery() / saved / "ready", "sqlite");

  // Only the listing runs while stderr is captured, so the log holds its messages alone.
  testing::internal::CaptureStderr();
  const auto sources = qv::workspace::list_recovery_sources(home.app_data());
  const std::string log = testing::internal::GetCapturedStderr();

  ASSERT_FALSE(sources.empty());
  EXPECT_EQ(sources.back().id, saved);
  EXPECT_NE(log.find("[workspace recovery] skipped the recovery entry " + looping.string() + ": "),
            std::string::npos)
      << log;
}

TEST_F(WorkspaceRecoveryTest, StartUpSwitchesANewWorkspaceToTheLegacyOne) {
  // Nothing is scheduled and the current workspace has no database, so the start itself has to
  // choose the legacy one.
  seed_database(legacy_database());
  run_sql(legacy_database(), kOneDocument);

  auto applied = qv::workspace::apply_pending_workspace_recovery(home.app_data());
  ASSERT_TRUE(applied) << applied.error();

  const auto state = qv::workspace::load_recovery_state(recovery()).value();
  EXPECT_FALSE(state.pending.has_value());
  EXPECT_EQ(state.last_applied, "legacy");
  EXPECT_FALSE(state.problem.has_value());
  EXPECT_EQ(document_count(database()), 1u);
  // The legacy database still has its document: the switch copies the source and does not move it.
  EXPECT_EQ(document_count(legacy_database()), 1u);

  std::vector<fs::path> operations;
  // state.json lies in the same folder and is skipped as a regular file, which leaves one folder
  // for each operation.
  for (const auto& entry : fs::directory_iterator(recovery())) {
    if (entry.is_directory()) operations.push_back(entry.path());
  }
  ASSERT_EQ(operations.size(), 1u);
  EXPECT_EQ(qv::test::read_file(operations[0] / "ready"), "sqlite");
  // The staged copy is gone because it became the live database. There is no previous database
  // either, as none existed to set aside.
  EXPECT_FALSE(fs::exists(operations[0] / "incoming.db"));
  EXPECT_FALSE(fs::exists(operations[0] / "previous" / "tessmire.db"));

  // Once applied, a later start does nothing even though the legacy workspace still has data.
  const std::string before = qv::test::read_file(recovery() / "state.json");
  ASSERT_TRUE(qv::workspace::apply_pending_workspace_recovery(home.app_data()));
  // Comparing the bytes shows that the second start did not even rewrite the state.
  EXPECT_EQ(qv::test::read_file(recovery() / "state.json"), before);
}

TEST_F(WorkspaceRecoveryTest, AUserSwitchKeepsADamagedDatabaseByteForByte) {
  // These bytes carry no SQLite header, so the file cannot be opened or copied as a database, only
  // kept as it is.
  qv::test::write_file(database(), std::string(8192, '\x13'));
  qv::test::write_file(root() / "tessmire.db-wal", "stale journal");
  seed_database(root() / "tessmire.db.before-migrate");
  run_sql(root() / "tessmire.db.before-migrate", kOneDocument);
  ASSERT_TRUE(qv::workspace::schedule_workspace_recovery(home.app_data(), "before-migrate"));
  // Read before applying, which clears the pending entry; the id is needed afterwards to find the
  // operation's folder.
  const std::string operation =
      qv::workspace::load_recovery_state(recovery()).value().pending->operation;

  auto applied = qv::workspace::apply_pending_workspace_recovery(home.app_data());
  ASSERT_TRUE(applied) << applied.error();
  const fs::path folder = recovery() / operation;
  EXPECT_EQ(qv::test::read_file(folder / "ready"), "damaged");
  EXPECT_EQ(qv::test::read_file(folder / "previous" / "tessmire.db"), std::string(8192, '\x13'));
  EXPECT_EQ(qv::test::read_file(folder / "previous" / "tessmire.db-wal"), "stale journal");
  // SQLite looks for a journal by the database's name, so one left here would be matched with the
  // database just switched in.
  EXPECT_FALSE(fs::exists(root() / "tessmire.db-wal"));
  EXPECT_EQ(document_count(database()), 1u);

  // The switched-out database is now a saved workspace the panel can offer.
  const auto status = qv::workspace::get_workspace_recovery_status(home.app_data());
  bool offered = false;
  for (const auto& candidate : status.candidates) offered = offered || candidate.id == operation;
  EXPECT_TRUE(offered);
}

TEST_F(WorkspaceRecoveryTest, ARunInterruptedAfterTheRenameIsRecordedAsDone) {
  seed_database(database());
  const std::string operation = "0b5e7f4a-1c2d-4e3f-8a9b-0c1d2e3f4a5b";
  // The marker and a live database are there but no incoming.db, as after the final rename. No
  // legacy database exists either, so starting the switch over would have nothing to copy; success
  // has to come from recognising the finished one.
  qv::test::write_file(recovery() / operation / "ready", "sqlite");
  qv::test::write_file(recovery() / "state.json",
                       R"({"pending":{"source":"legacy","operation":")" + operation + R"("}})");
  ASSERT_TRUE(qv::workspace::apply_pending_workspace_recovery(home.app_data()));
  const auto state = qv::workspace::load_recovery_state(recovery()).value();
  EXPECT_FALSE(state.pending.has_value());
  EXPECT_EQ(state.last_applied, "legacy");
}

// Where the step hook below finds the recovery folder of the running test.
fs::path unsaveable_state_folder;

// Once the marker is written, the state file becomes a folder that no state can replace; the
// file as it was is kept aside, as a failed replacement leaves it.
void make_the_state_unsaveable(std::string_view step) {
  // The hook is called with the name of each step; acting on any other would break the state
  // before the marker exists.
  if (step != "ready") return;
  fs::rename(unsaveable_state_folder / "state.json", unsaveable_state_folder / "state.held");
  // Writing a file beneath it turns state.json into a folder. Renaming a file onto a folder fails
  // with "Is a directory", the text expected in the test below.
  qv::test::write_file(unsaveable_state_folder / "state.json" / "blocker", "x");
}

TEST_F(WorkspaceRecoveryTest, AFailureTheStateCannotRecordIsPrintedWithTheSaveErrorAndKept) {
  seed_database(root() / "tessmire.db.before-migrate");
  run_sql(root() / "tessmire.db.before-migrate", kOneDocument);
  ASSERT_TRUE(qv::workspace::schedule_workspace_recovery(home.app_data(), "before-migrate"));
  const std::string operation =
      qv::workspace::load_recovery_state(recovery()).value().pending->operation;
  // A journal without its database stops the commit after the marker.
  qv::test::write_file(root() / "tessmire.db-wal", "orphan");
  const std::string orphaned = "发现孤立的 SQLite 日志文件，工作区未覆盖";

  // Set before the hook is installed, because the hook reads it.
  unsaveable_state_folder = recovery();
  qv::workspace::set_recovery_step_hook(make_the_state_unsaveable);
  auto failed = qv::workspace::apply_pending_workspace_recovery(home.app_data());
  // Removed before the first assertion, so that a failure here cannot leave the hook active for
  // later tests.
  qv::workspace::set_recovery_step_hook(nullptr);
  ASSERT_FALSE(failed);
  // Both errors are reported, joined by "；": first what stopped the switch, then why that could
  // not be saved.
  EXPECT_EQ(failed.error(), orphaned + "；保存本地恢复文件失败：Is a directory");

  // The state can be written again, and the cause is gone: the next start still does not run
  // the failed operation, it records why it failed.
  fs::remove_all(recovery() / "state.json");
  // The held file still has the operation pending, so this start meets the same operation again.
  fs::rename(recovery() / "state.held", recovery() / "state.json");
  fs::remove(root() / "tessmire.db-wal");
  auto recorded = qv::workspace::apply_pending_workspace_recovery(home.app_data());
  ASSERT_FALSE(recorded);
  // The journal is already removed, so this message can only come from what the failed run kept.
  EXPECT_EQ(recorded.error(), orphaned);
  const auto state = qv::workspace::load_recovery_state(recovery()).value();
  EXPECT_FALSE(state.pending.has_value());
  EXPECT_FALSE(state.last_applied.has_value());
  EXPECT_EQ(state.problem, orphaned);
  EXPECT_FALSE(fs::exists(database()));
  EXPECT_FALSE(fs::exists(recovery() / operation / "incoming.db"));
  // Once state.json holds the reason, the copy kept in the operation's folder is no longer needed
  // and is removed.
  EXPECT_FALSE(fs::exists(recovery() / operation / "problem"));
}

TEST_F(WorkspaceRecoveryTest, ConsistentCopyIsASingleCheckedFileAndNeverOverwrites) {
  seed_database(database());
  run_sql(database(), kOneDocument);
  const fs::path copy = home.folder() / "copies" / "copy.db";
  auto made = qv::storage::create_consistent_db_snapshot(database(), copy);
  ASSERT_TRUE(made) << made.error();
  EXPECT_EQ(document_count(copy), 1u);
  // The rows are all in the one file, so it can be moved or read without a journal beside it.
  EXPECT_FALSE(fs::exists(copy.string() + "-wal"));
  // The target now exists, and the second copy must fail rather than replace it.
  auto again = qv::storage::create_consistent_db_snapshot(database(), copy);
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error().rfind("创建暂存数据库失败：", 0), 0u) << again.error();
  EXPECT_EQ(qv::storage::create_consistent_db_snapshot(home.folder() / "absent.db",
                                                       home.folder() / "x.db")
                .error()
                .rfind("打开源数据库失败：", 0),
            0u);

  auto bytes = qv::storage::read_consistent_db_snapshot_bytes(root());
  ASSERT_TRUE(bytes) << bytes.error();
  EXPECT_EQ(bytes->rfind("SQLite format 3", 0), 0u);
  // `is_empty` throws for a missing folder, so this also shows that backups exists and that the
  // temporary snapshot in it was removed.
  EXPECT_TRUE(fs::is_empty(root() / "backups"));
}

// A source that another process keeps locked is given up at the copy's time limit, and a source
// whose rows break its own constraints fails the copy's integrity check; neither leaves a copy.
TEST_F(WorkspaceRecoveryTest, ConsistentCopyGivesUpOnABusySourceAndRefusesAnInconsistentOne) {
  const fs::path busy = home.folder() / "busy.db";
  seed_database(busy);
  run_sql(busy, "PRAGMA journal_mode=DELETE");
  const fs::path busy_copy = home.folder() / "busy-copy.db";
  // Declared outside the block so that the lock holder is gone before the result is checked.
  qv::Status gave_up;
  {
    const ExclusiveLockHolder holder(busy);
    ASSERT_TRUE(holder.holding());
    // The limit of 100 ms covers the whole copy and keeps the test short, as the holder never lets
    // go by itself.
    gave_up = qv::storage::create_consistent_db_snapshot(
        busy, busy_copy, {.whole_copy = std::chrono::milliseconds(100)});
  }
  ASSERT_FALSE(gave_up);
  EXPECT_EQ(gave_up.error(), "数据库繁忙，未能完成一致快照");
  EXPECT_FALSE(fs::exists(busy_copy));

  const fs::path inconsistent = home.folder() / "inconsistent.db";
  qv::test::run_sql_on(inconsistent,
          "CREATE TABLE t(x CHECK (x > 0)); PRAGMA ignore_check_constraints = ON; "
          "INSERT INTO t VALUES (-1);");
  const fs::path inconsistent_copy = home.folder() / "inconsistent-copy.db";
  const auto refused = qv::storage::create_consistent_db_snapshot(inconsistent, inconsistent_copy);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "数据库快照完整性校验失败");
  // The check runs on a finished copy, so a refusal has to delete that file again.
  EXPECT_FALSE(fs::exists(inconsistent_copy));
}

}  // namespace
