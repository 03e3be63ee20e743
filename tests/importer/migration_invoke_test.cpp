// The migration command end to end, through qv-invoke against a real keyring: the key the
// predecessor kept in the clear replaces the workspace's, in the Secret Service and nowhere else.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "test_support/file_tree.h"
#include "test_support/keyring_session.h"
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
// the run's rows. Each kill is repeated; the trials and their outcomes are printed.
TEST(LegacyMigrationThroughQvInvoke, KilledAtEachStepTheWorkspaceIsTheOneBeforeTheRun) {
  constexpr int kTrials = 5;
  qv::test::ScopedDataHome home;
  plant_predecessor(home.app_data(), R"({"brisel_api_key":{"value":"IHNrLW5ldyA=","encrypted":false},)"
                                     R"("theme":{"value":"ZGFyaw==","encrypted":false}})");
  const std::string lookup = "$(secret-tool lookup target Quorvane/provider.openai.api_key)";
  const std::string migrate_killed_after = "(QV_MIGRATION_KILL_AFTER=%s " +
                                           qv::test::qv_invoke("execute_importer_migration", "{}") +
                                           " >/dev/null; echo \"killed=$?\")";
  const auto killed_after = [&](const std::string& step) {
    std::string command = migrate_killed_after;
    command.replace(command.find("%s"), 2, step);
    return command;
  };
  const std::string database =
      (home.app_data() / "workspace" / "tessmire.db").string();

  std::string secrets_trials;
  for (int trial = 0; trial < kTrials; ++trial) {
    secrets_trials += " && " + qv::test::qv_invoke("write_secret_value",
                                                   R"({"input":{"key":"provider.openai.api_key","value":"sk-old"}})") +
                      " >/dev/null && " + killed_after("secret-written") + " && echo between=" +
                      lookup + " && " + qv::test::qv_invoke("--startup", "") + " && echo after=" +
                      lookup + " && " + qv::test::qv_invoke("list_documents", "{}");
  }
  // The planted trigger fails the commit, so that the run rolls back.
  std::string rollback_trials =
      " && sqlite3 '" + database +
      "' \"CREATE TRIGGER planted BEFORE INSERT ON migration_audit WHEN NEW.status = "
      "'commit_completed' BEGIN SELECT RAISE(ABORT, 'planted failure'); END\"";
  for (int trial = 0; trial < kTrials; ++trial) {
    rollback_trials += " && " + killed_after("commit-failed") + " && echo whole=$(sqlite3 '" +
                       database + "' 'PRAGMA integrity_check; SELECT count(*) FROM documents' | "
                       "tr '\\n' ,)";
  }
  const auto outcome = qv::test::run_in_own_keyring(
      home.folder(), qv::test::qv_invoke("list_documents", "{}") + " >/dev/null" +
                         secrets_trials + rollback_trials);
  ASSERT_EQ(outcome.status, 0) << outcome.output;

  const auto occurrences = [&](const std::string& text) {
    int found = 0;
    for (std::size_t at = outcome.output.find(text); at != std::string::npos;
         at = outcome.output.find(text, at + text.size())) {
      ++found;
    }
    return found;
  };
  const int put_back = occurrences("killed=137\nbetween=sk-new\nafter=sk-old\n[]\n");
  const int whole = occurrences("killed=137\nwhole=ok,0,\n");
  std::printf("[migration crash] killed after secret-written: %d trials, %d with the vault put back\n",
              kTrials, put_back);
  std::printf("[migration crash] killed after commit-failed: %d trials, %d with a whole database\n",
              kTrials, whole);
  EXPECT_EQ(put_back, kTrials) << outcome.output;
  EXPECT_EQ(whole, kTrials) << outcome.output;
}

}  // namespace
