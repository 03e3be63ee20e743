// The start-up switch killed with SIGKILL after each of its steps, then started normally: the
// workspace database is at every moment either the old one or the new one, whole, and the next
// start completes the switch without leaving extra copies behind.
// Each kill point is a test of its own, so CTest runs them side by side; the seeded databases
// are made once per kill point and copied into each round's fresh home.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <csignal>
#include <ostream>
#include <vector>

#include "storage/sqlite.h"
#include "storage/workspace_database.h"
#include "test_support/kill_trials.h"
#include "test_support/scoped_data_home.h"
#include "workspace/recovery_commands.h"
#include "workspace/recovery_state.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kRepetitions = qv::test::kill_trials(20);

void seed_with_documents(const fs::path& file, const std::vector<std::string>& ids) {
  fs::create_directories(file.parent_path());
  ASSERT_TRUE(qv::storage::open_workspace_database_at(file));
  auto db = qv::storage::open_sqlite(file.native(), SQLITE_OPEN_READWRITE).value();
  for (const auto& id : ids) {
    const std::string sql =
        "INSERT INTO documents (id, title, template, language, created_at_epoch_ms, "
        "updated_at_epoch_ms) VALUES ('" + id + "', 'r', 'classic', 'zh', 1, 1)";
    ASSERT_TRUE(qv::storage::execute_batch(db.get(), sql));
  }
}

// The database's documents, or "unreadable" when it is not a whole, intact database.
std::string document_ids(const fs::path& file) {
  auto db = qv::storage::open_sqlite(file.native(), SQLITE_OPEN_READONLY);
  if (!db) return "unreadable";
  auto check = qv::storage::query_optional_text(db->get(), "PRAGMA integrity_check");
  if (!check || check->value_or("") != "ok") return "unreadable";
  auto ids = qv::storage::query_optional_text(
      db->get(), "SELECT COALESCE(group_concat(id, ','), '') FROM (SELECT id FROM documents "
                 "ORDER BY id)");
  return ids ? ids->value_or("") : "unreadable";
}

// Runs `qv-invoke --startup`; with a step name, the run kills itself after that step. Its
// standard error goes to `errors` when one is named.
int run_startup(const std::string& kill_after, const fs::path& errors = {}) {
  std::vector<std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) variables.emplace_back(*entry);
  if (!kill_after.empty()) variables.push_back("QV_STARTUP_RECOVERY_KILL_AFTER=" + kill_after);
  std::vector<char*> envp;
  for (auto& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);
  std::string program = QV_QV_INVOKE;
  std::string flag = "--startup";
  char* argv[] = {program.data(), flag.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!errors.empty()) {
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0644);
  }
  pid_t child = 0;
  const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

// A database to lay down in each round's home: where it goes under the data folder, and its
// documents.
struct Seed {
  const char* place;
  std::vector<std::string> ids;
};

struct Scenario {
  const char* name;
  const char* short_name;
  std::vector<std::string> steps;
  std::vector<Seed> seeds;
  const char* scheduled;  // the source the user chose beforehand, if any
  const char* source;
  const char* old_ids;
  const char* new_ids;
};

const Scenario kScenarios[] = {
    {"automatic switch of a new workspace to the legacy one",
     "automatic_to_legacy",
     {"scheduled", "staged", "kept", "ready", "settled", "renamed"},
     {{"com.quorvane.desktop/workspace/tessmire.db", {}},
      {"com.vendrasi.desktop/workspace/tessmire.db", {"legacy-doc"}}},
     nullptr,
     "legacy", "", "legacy-doc"},
    {"user switch of a workspace with data to its pre-migration backup",
     "user_to_backup",
     {"staged", "kept", "ready", "settled", "renamed"},
     {{"com.quorvane.desktop/workspace/tessmire.db", {"mine-a", "mine-b"}},
      {"com.quorvane.desktop/workspace/tessmire.db.before-migrate", {"backup-doc"}}},
     "before-migrate",
     "before-migrate", "mine-a,mine-b", "backup-doc"},
};

// The scenario's databases, made once in a folder of their own.
class SeededDatabases {
 public:
  explicit SeededDatabases(const Scenario& scenario) {
    for (const auto& seed : scenario.seeds) {
      seed_with_documents(home_.folder() / seed.place, seed.ids);
    }
  }

  void copy_into(const qv::test::ScopedDataHome& home) const {
    fs::copy(home_.folder(), home.app_data().parent_path(), fs::copy_options::recursive);
  }

 private:
  qv::test::ScopedDataHome home_;
};

std::vector<fs::path> operation_folders(const fs::path& recovery) {
  std::vector<fs::path> folders;
  for (const auto& entry : fs::directory_iterator(recovery)) {
    if (entry.is_directory()) folders.push_back(entry.path());
  }
  return folders;
}

struct KillPoint {
  const Scenario* scenario;
  std::string step;
};

// Names the kill point in test listings, so that CTest's names stay the same from build to build.
void PrintTo(const KillPoint& point, std::ostream* out) {
  *out << point.scenario->short_name << " killed after " << point.step;
}

std::vector<KillPoint> kill_points() {
  std::vector<KillPoint> points;
  for (const auto& scenario : kScenarios) {
    for (const auto& step : scenario.steps) points.push_back({&scenario, step});
  }
  return points;
}

class StartupRecoveryCrash : public testing::TestWithParam<KillPoint> {};

TEST_P(StartupRecoveryCrash, KilledLeavesOneWholeDatabaseAndTheNextStartFinishes) {
  const Scenario& scenario = *GetParam().scenario;
  const std::string& step = GetParam().step;
  SCOPED_TRACE(std::string(scenario.name) + ", killed after " + step);
  const SeededDatabases seeded(scenario);
  ASSERT_FALSE(testing::Test::HasFailure());
  for (int round = 0; round < kRepetitions; ++round) {
    qv::test::ScopedDataHome home;
    seeded.copy_into(home);
    if (scenario.scheduled != nullptr) {
      ASSERT_TRUE(qv::workspace::schedule_workspace_recovery(home.app_data(), scenario.scheduled));
    }
    const fs::path database = home.workspace_root() / "tessmire.db";
    const fs::path recovery = home.workspace_root() / "workspace-recovery";

    const int killed = run_startup(step);
    ASSERT_TRUE(WIFSIGNALED(killed) && WTERMSIG(killed) == SIGKILL) << killed;
    const std::string between = document_ids(database);
    EXPECT_TRUE(between == scenario.old_ids || between == scenario.new_ids) << between;

    ASSERT_EQ(run_startup(""), 0);
    EXPECT_EQ(document_ids(database), scenario.new_ids);
    const auto state = qv::workspace::load_recovery_state(recovery).value();
    EXPECT_FALSE(state.pending.has_value());
    EXPECT_EQ(state.last_applied, scenario.source);
    EXPECT_FALSE(state.problem.has_value()) << *state.problem;

    const auto folders = operation_folders(recovery);
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_FALSE(fs::exists(folders[0] / "incoming.db"));
    const fs::path kept = folders[0] / "previous" / "tessmire.db";
    if (*scenario.old_ids != '\0') {
      EXPECT_EQ(document_ids(kept), scenario.old_ids);
    }
    if (testing::Test::HasFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryStep, StartupRecoveryCrash, testing::ValuesIn(kill_points()),
                         [](const testing::TestParamInfo<KillPoint>& point) {
                           return std::string(point.param.scenario->short_name) + "_" +
                                  point.param.step;
                         });

fs::path legacy_database(const qv::test::ScopedDataHome& home) {
  return home.app_data().parent_path() / "com.vendrasi.desktop" / "workspace" / "tessmire.db";
}

TEST(StartupRecoveryRuns, AnAutomaticSwitchThatKeepsFailingLeavesNoCopiesBehind) {
  qv::test::ScopedDataHome home;
  seed_with_documents(legacy_database(home), {"legacy-doc"});
  // A journal without its database stops every automatic switch at its commit.
  const fs::path root = home.workspace_root();
  fs::create_directories(root);
  const fs::path errors = home.folder() / "errors.txt";
  for (int start = 0; start < 3; ++start) {
    // The set-up's later steps (the skill seeding) open the workspace database after the failed
    // switch and so make one; put the failing state back so that every start meets the switch.
    for (const char* made : {"tessmire.db", "tessmire.db-shm"}) fs::remove(root / made);
    qv::test::write_file(root / "tessmire.db-wal", "orphan");
    ASSERT_EQ(run_startup("", errors), 0);
  }

  std::size_t staged_copies = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root / "workspace-recovery")) {
    if (entry.path().filename() == "incoming.db") ++staged_copies;
  }
  EXPECT_LE(staged_copies, 1u);
  EXPECT_LE(operation_folders(root / "workspace-recovery").size(), 1u);
  const std::string printed =
      "[workspace] legacy migration failed: 发现孤立的 SQLite 日志文件，工作区未覆盖\n";
  EXPECT_EQ(qv::test::read_file(errors), printed + printed + printed);
  EXPECT_EQ(qv::workspace::load_recovery_state(root / "workspace-recovery").value().problem,
            "发现孤立的 SQLite 日志文件，工作区未覆盖");
}

}  // namespace
