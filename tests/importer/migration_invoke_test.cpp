// The migration command end to end, through qv-invoke against a real keyring: the key the
// predecessor kept in the clear replaces the workspace's, in the Secret Service and nowhere else.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "test_support/file_tree.h"
#include "test_support/keyring_session.h"
#include "test_support/kill_trials.h"
#include "test_support/scoped_data_home.h"

namespace {

// The predecessor's database with one resume, and its secure settings.
void plant_predecessor(const std::filesystem::path& app_data, const std::string& secure_settings) {
  qv::test::run_sql_on(
      app_data / "data" / "brisel.db",
      "CREATE TABLE resumes(id TEXT, title TEXT, template TEXT, theme_config TEXT, language TEXT, "
      "created_at INTEGER, updated_at INTEGER); CREATE TABLE resume_sections(id TEXT, resume_id "
      "TEXT, type TEXT, title TEXT, sort_order INTEGER, visible INTEGER, content TEXT, created_at "
      "INTEGER, updated_at INTEGER); INSERT INTO resumes VALUES ('r1', 'One', 'x', '{}', 'en', 1, 1);");
  qv::test::write_file(app_data / "secure-settings.json", secure_settings);
}

TEST(LegacyMigrationThroughQvInvoke, StoresTheImportedKeyInTheSecretService) {
  qv::test::ScopedDataHome home;
  // " sk-new " in base64.
  plant_predecessor(home.app_data(), R"({"brisel_api_key":{"value":"IHNrLW5ldyA=","encrypted":false}})");

  const auto outcome = qv::test::run_in_own_keyring(
      home.folder(),
      qv::test::qv_invoke("write_secret_value",
                          R"({"input":{"key":"provider.openai.api_key","value":"sk-old"}})") +
          " >/dev/null && " + qv::test::qv_invoke("execute_importer_migration", "{}") +
          " && echo && secret-tool lookup target Quorvane/provider.openai.api_key");

  ASSERT_EQ(outcome.status, 0) << outcome.output;
  EXPECT_NE(outcome.output.find(R"("state":"success","summary":"Imported 1 documents)"),
            std::string::npos)
      << outcome.output;
  EXPECT_TRUE(outcome.output.ends_with("\nsk-new")) << outcome.output;
}

// A run killed after it wrote the first of the predecessor's secrets: its database transaction
// rolls back on its own, and the next start puts back the vault value it had written over, so
// the workspace is the one before the run, in the database and in the vault alike. A run whose
// commit failed and that is killed once SQLite rolled it back leaves a whole database without
// the run's rows. Each step is a test of its own, so CTest runs them side by side; each kill is
// repeated, and the trials and their outcomes are printed.
struct LegacyMigrationThroughQvInvokeCrash : testing::TestWithParam<const char*> {};

TEST_P(LegacyMigrationThroughQvInvokeCrash, KilledAfterTheStepLeavesTheWorkspaceAsBeforeTheRun) {
  constexpr int kTrials = qv::test::kill_trials(20);
  const std::string step = GetParam();
  qv::test::ScopedDataHome home;
  plant_predecessor(home.app_data(), R"({"brisel_api_key":{"value":"IHNrLW5ldyA=","encrypted":false},)"
                                     R"("theme":{"value":"ZGFyaw==","encrypted":false}})");
  const std::string lookup = "$(secret-tool lookup target Quorvane/provider.openai.api_key)";
  const std::string killed = "(QV_MIGRATION_KILL_AFTER=" + step + " " +
                             qv::test::qv_invoke("execute_importer_migration", "{}") +
                             " >/dev/null; echo \"killed=$?\")";
  const std::string database = (home.app_data() / "workspace" / "tessmire.db").string();

  // A trial starts from what the one before it left, which that trial checked.
  std::string setup = qv::test::qv_invoke("list_documents", "{}") + " >/dev/null";
  std::string trial;
  std::string expected;
  if (step == "secret-written") {
    setup += " && " + qv::test::qv_invoke("write_secret_value",
                                          R"({"input":{"key":"provider.openai.api_key","value":"sk-old"}})") +
             " >/dev/null";
    trial = killed + " && echo between=" + lookup + " && " + qv::test::qv_invoke("--startup", "") +
            " && echo after=" + lookup + " && " + qv::test::qv_invoke("list_documents", "{}");
    expected = "killed=137\nbetween=sk-new\nafter=sk-old\n[]\n";
  } else {
    // The planted trigger fails the commit, so that the run rolls back.
    setup += " && sqlite3 '" + database +
             "' \"CREATE TRIGGER planted BEFORE INSERT ON migration_audit WHEN NEW.status = "
             "'commit_completed' BEGIN SELECT RAISE(ABORT, 'planted failure'); END\"";
    trial = killed + " && echo whole=$(sqlite3 '" + database +
            "' 'PRAGMA integrity_check; SELECT count(*) FROM documents' | tr '\\n' ,)";
    expected = "killed=137\nwhole=ok,0,\n";
  }
  std::string script = setup;
  for (int i = 0; i < kTrials; ++i) script += " && " + trial;
  const auto outcome = qv::test::run_in_own_keyring(home.folder(), script);
  ASSERT_EQ(outcome.status, 0) << outcome.output;

  int as_before = 0;
  for (std::size_t at = outcome.output.find(expected); at != std::string::npos;
       at = outcome.output.find(expected, at + expected.size())) {
    ++as_before;
  }
  std::printf("[migration crash] killed after %s: %d trials, %d left the workspace as before the run\n",
              step.c_str(), kTrials, as_before);
  EXPECT_EQ(as_before, kTrials) << outcome.output;
}

INSTANTIATE_TEST_SUITE_P(EveryStep, LegacyMigrationThroughQvInvokeCrash,
                         testing::Values("secret-written", "commit-failed"),
                         [](const testing::TestParamInfo<const char*>& step) {
                           std::string name = step.param;
                           std::erase(name, '-');
                           return name;
                         });

}  // namespace
