// The migration command end to end, through qv-invoke against a real keyring: the key the
// predecessor kept in the clear replaces the workspace's, in the Secret Service and nowhere else.
#include <gtest/gtest.h>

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
// the workspace is the one before the run, in the database and in the vault alike.
TEST(LegacyMigrationThroughQvInvoke, KilledWhileWritingSecretsTheNextStartPutsTheVaultBack) {
  qv::test::ScopedDataHome home;
  plant_predecessor(home.app_data(), R"({"brisel_api_key":{"value":"IHNrLW5ldyA=","encrypted":false},)"
                                     R"("theme":{"value":"ZGFyaw==","encrypted":false}})");

  const auto outcome = qv::test::run_in_own_keyring(
      home.folder(),
      qv::test::qv_invoke("write_secret_value",
                          R"({"input":{"key":"provider.openai.api_key","value":"sk-old"}})") +
          " >/dev/null && (QV_MIGRATION_KILL_AFTER=secret-written " +
          qv::test::qv_invoke("execute_importer_migration", "{}") +
          "; echo \"killed=$?\") && echo between=$(secret-tool lookup target "
          "Quorvane/provider.openai.api_key) && " + qv::test::qv_invoke("--startup", "") +
          " && echo after=$(secret-tool lookup target Quorvane/provider.openai.api_key) && " +
          qv::test::qv_invoke("list_documents", "{}"));

  ASSERT_EQ(outcome.status, 0) << outcome.output;
  EXPECT_NE(outcome.output.find("killed=137\nbetween=sk-new\nafter=sk-old\n[]"),
            std::string::npos)
      << outcome.output;
}

}  // namespace
