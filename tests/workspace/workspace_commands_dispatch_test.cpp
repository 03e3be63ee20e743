// The workspace store's commands as the interface calls them: through the dispatcher, with
// JSON arguments in and compact JSON or one message out.
#include <gtest/gtest.h>

#include <optional>

#include "commands/dispatcher.h"
#include "support/json_reader.h"
#include "test_support/app_fixture.h"

namespace {

// Holds a fresh app for each test and counts tray refreshes. The hook captures this fixture, so it
// counts only for the running test.
struct WorkspaceCommandsTest : testing::Test {
  qv::test::AppFixture fixture;
  int tray_refreshes = 0;

  void SetUp() override {
    fixture.app().refresh_tray_visibility = [this](qv::platform::AppHandle&) { ++tray_refreshes; };
  }

  // Runs one command to its end and returns its answer. An unknown command is reported through
  // `handled`, while a command that never answers becomes the error "no answer", so callers check
  // a single result.
  qv::Result<std::string> call(std::string_view name, const std::string& arguments) {
    std::optional<qv::Result<std::string>> answer;
    const bool handled = qv::commands::invoke_handler(
        fixture.app(), name, arguments,
        [&answer](qv::Result<std::string> result) { answer = std::move(result); });
    EXPECT_TRUE(handled) << name;
    // The callback writes to a local by reference, so pending work has to finish before `answer`
    // is read and goes out of scope.
    fixture.runtime().wait_until_idle();
    if (!answer) return qv::failure("no answer");
    return *answer;
  }
};

TEST_F(WorkspaceCommandsTest, SettingsCommandsAnswerTheStoredDocument) {
  auto snapshot = call("get_workspace_settings_snapshot", "{}");
  ASSERT_TRUE(snapshot) << snapshot.error();
  // A match at position 0 makes this a prefix test, which also fixes the key order and the absence
  // of spaces.
  EXPECT_EQ(snapshot->rfind(R"({"schemaVersion":1,"locale":"zh","theme":"system","ai":{)", 0), 0u);

  // The input may be an array in field order: here the fourth element, 750, becomes
  // autoSaveIntervalMs and the sixth, false, becomes minimizeToTray. The spaces around "en" are
  // trimmed.
  auto updated = call("update_workspace_appearance_settings",
                      R"({"input":[" en ","light",false,750,true,false]})");
  ASSERT_TRUE(updated) << updated.error();
  const auto document = qv::parse_json_text(*updated).value();
  EXPECT_EQ(document["locale"], "en");
  EXPECT_EQ(document["editor"]["autoSaveIntervalMs"], 750);
  EXPECT_EQ(document["window"]["minimizeToTray"], false);
  EXPECT_EQ(tray_refreshes, 1);

  // Locale codes are case-sensitive, and of the two bad fields the locale is the one named.
  auto refused =
      call("update_workspace_appearance_settings",
           R"({"input":{"locale":"EN","theme":"x","autoSave":true,"rememberWindowState":true}})");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "unsupported locale 'EN'");
  auto undecodable = call("update_workspace_appearance_settings", R"({"input":["en"]})");
  ASSERT_FALSE(undecodable);
  EXPECT_EQ(undecodable.error(),
            "invalid args `input` for command `update_workspace_appearance_settings`: invalid "
            "length 1, expected struct WorkspaceAppearanceSettingsUpdateInput with 6 elements");
  // Neither the refused value nor the undecodable input refreshed the tray again.
  EXPECT_EQ(tray_refreshes, 1);

  auto privacy = call("update_privacy_settings", R"({"input":{"maskEnabled":false}})");
  ASSERT_TRUE(privacy) << privacy.error();
  EXPECT_EQ(qv::parse_json_text(*privacy).value()["privacy"]["maskEnabled"], false);
  EXPECT_EQ(tray_refreshes, 1);
}

TEST_F(WorkspaceCommandsTest, DescriptiveCommandsAnswerTheirRecords) {
  auto storage = call("get_storage_snapshot", "{}");
  ASSERT_TRUE(storage) << storage.error();
  EXPECT_EQ(storage->rfind(R"({"schemaVersion":7,"bootstrapStatus":"created",)", 0), 0u);

  auto workspace = call("get_workspace_snapshot", "{}");
  ASSERT_TRUE(workspace) << workspace.error();
  // Searched for anywhere in the text, since other fields come before this pair.
  EXPECT_NE(workspace->find(R"("bootstrapStatus":"created","migrationStatus":"cleanWorkspace")"),
            std::string::npos);

  auto contract = call("get_domain_contract_summary", "{}");
  ASSERT_TRUE(contract) << contract.error();
  EXPECT_EQ(contract->rfind(R"({"contractVersion":1,"workspaceModel":"single_workspace",)", 0), 0u);
}

}  // namespace
