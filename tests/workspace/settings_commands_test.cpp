/*
 * Runs the settings commands inside the test process and checks both the document they return and
 * the file they leave. An accepted appearance update is saved first and then refreshes the tray;
 * the fixture replaces that refresh with a hook that counts calls and reloads the stored settings.
 * The count shows that refused values, failed loads and privacy updates never reach the tray.
 */
#include "workspace/settings_commands.h"

#include <gtest/gtest.h>

#include "test_support/app_fixture.h"
#include "test_support/scoped_data_home.h"
#include "workspace/settings_store.h"

namespace {

namespace fs = std::filesystem;
using qv::workspace::WorkspaceAppearanceSettingsUpdateInput;

struct SettingsCommandsTest : testing::Test {
  qv::test::AppFixture fixture;
  // Built from the fixture, so it must stay declared after it: members are initialised in
  // declaration order.
  qv::test::FixtureHome home{fixture};
  qv::platform::AppHandle& app = fixture.app();
  int tray_refreshes = 0;
  bool minimize_seen_by_refresh = false;

  void SetUp() override {
    app.refresh_tray_visibility = [this](qv::platform::AppHandle&) {
      ++tray_refreshes;
      // The refresh reads the stored settings itself: the change must already be saved.
      auto stored = qv::workspace::load_workspace_settings(home.workspace_root());
      minimize_seen_by_refresh = stored && stored->window.minimize_to_tray;
    };
  }

  fs::path settings_file() const {
    return home.workspace_root() / "settings" / "workspace-settings.json";
  }

  // Leaves minimize_to_tray and auto_save_interval_ms unset, so an update made from it alone must
  // keep their stored values.
  static WorkspaceAppearanceSettingsUpdateInput appearance(std::string locale, std::string theme) {
    WorkspaceAppearanceSettingsUpdateInput input;
    input.locale = std::move(locale);
    input.theme = std::move(theme);
    input.auto_save = false;
    input.remember_window_state = false;
    return input;
  }
};

TEST_F(SettingsCommandsTest, TheSnapshotOfAFreshWorkspaceIsTheDefaultDocument) {
  auto document = qv::workspace::get_workspace_settings_snapshot(app);
  ASSERT_TRUE(document) << document.error();
  EXPECT_EQ(document->locale, "zh");
  EXPECT_EQ(document->theme, "system");
  // Asking for the snapshot also writes the default document to disk.
  EXPECT_TRUE(fs::exists(settings_file()));
}

TEST_F(SettingsCommandsTest, AppearanceUpdatesStoreTrimmedValuesAndRefreshTheTrayOnceAfterSaving) {
  // U+3000 is the ideographic space, so trimming has to cover more than ASCII blanks.
  auto input = appearance("  en\u3000", " dark ");
  input.minimize_to_tray = false;
  auto updated = qv::workspace::update_workspace_appearance_settings(input, app);
  ASSERT_TRUE(updated) << updated.error();

  EXPECT_EQ(updated->locale, "en");
  EXPECT_EQ(updated->theme, "dark");
  EXPECT_FALSE(updated->editor.auto_save);
  EXPECT_EQ(updated->editor.auto_save_interval_ms, 500u);
  EXPECT_FALSE(updated->window.remember_window_state);
  EXPECT_TRUE(updated->window.restore_last_workspace);
  EXPECT_FALSE(updated->window.minimize_to_tray);
  EXPECT_GT(updated->updated_at_epoch_ms, 0u);
  EXPECT_EQ(tray_refreshes, 1);
  EXPECT_FALSE(minimize_seen_by_refresh);

  // Absent optional values keep what is stored; a given 0 is stored as is.
  auto keep = appearance("zh", "light");
  ASSERT_TRUE(qv::workspace::update_workspace_appearance_settings(keep, app));
  auto stored = qv::workspace::load_workspace_settings(home.workspace_root()).value();
  // Still false from the first update, although this one did not give the value.
  EXPECT_FALSE(stored.window.minimize_to_tray);
  EXPECT_EQ(stored.editor.auto_save_interval_ms, 500u);
  keep.auto_save_interval_ms = 0;
  ASSERT_TRUE(qv::workspace::update_workspace_appearance_settings(keep, app));
  EXPECT_EQ(
      qv::workspace::load_workspace_settings(home.workspace_root())->editor.auto_save_interval_ms,
      0u);
  // Three successful updates make three refreshes; the loads in between add none.
  EXPECT_EQ(tray_refreshes, 3);
}

TEST_F(SettingsCommandsTest, RefusedValuesTouchNothingAndLeaveTheTrayAlone) {
  struct Case {
    const char* locale;
    const char* theme;
    const char* message;
  };
  // "EN" shows that case matters. The second row has two bad values and names the locale, so that
  // is checked first. The last row shows that values are trimmed before the check and quoted
  // trimmed.
  const Case cases[] = {
      {"EN", "dark", "unsupported locale 'EN'"},
      {"fr", "Dark", "unsupported locale 'fr'"},
      {"zh", "Dark", "unsupported theme 'Dark'"},
      {" en ", " blue ", "unsupported theme 'blue'"},
  };
  for (const Case& c : cases) {
    auto result =
        qv::workspace::update_workspace_appearance_settings(appearance(c.locale, c.theme), app);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), c.message);
  }
  // Values are refused before the settings are loaded, since a load would already have created the
  // workspace.
  EXPECT_FALSE(fs::exists(home.workspace_root()));
  EXPECT_EQ(tray_refreshes, 0);
}

TEST_F(SettingsCommandsTest, AFailedLoadOrSaveAnswersItsMessageWithoutATrayRefresh) {
  qv::test::write_file(settings_file(), "{");
  auto unreadable =
      qv::workspace::update_workspace_appearance_settings(appearance("en", "dark"), app);
  ASSERT_FALSE(unreadable);
  // Finding the prefix at position 0 means "starts with"; the parser's own detail after the colon
  // is left open.
  EXPECT_EQ(unreadable.error().rfind("failed to parse " + settings_file().string() + ": ", 0), 0u)
      << unreadable.error();
  // The unreadable file is kept as it was, not replaced by defaults.
  EXPECT_EQ(qv::test::read_file(settings_file()), "{");

  // A settings folder that is a file: the path cannot be reached, which is not a missing file,
  // so no default document is written over it.
  fs::remove_all(home.workspace_root() / "settings");
  qv::test::write_file(home.workspace_root() / "settings", "a file");
  auto unsaved = qv::workspace::update_workspace_appearance_settings(appearance("en", "dark"), app);
  ASSERT_FALSE(unsaved);
  EXPECT_EQ(unsaved.error(), "failed to read " + settings_file().string() + ": Not a directory");
  EXPECT_EQ(qv::test::read_file(home.workspace_root() / "settings"), "a file");
  EXPECT_EQ(tray_refreshes, 0);
}

TEST_F(SettingsCommandsTest, PrivacyUpdatesChangeOnlyTheMaskSwitch) {
  const auto before = qv::workspace::get_workspace_settings_snapshot(app).value();
  auto updated = qv::workspace::update_privacy_settings({.mask_enabled = false}, app);
  ASSERT_TRUE(updated) << updated.error();
  EXPECT_FALSE(updated->privacy.mask_enabled);
  // Not strictly greater, because both times can fall in the same millisecond.
  EXPECT_GE(updated->updated_at_epoch_ms, before.updated_at_epoch_ms);
  EXPECT_EQ(updated->locale, before.locale);
  // The default document's four providers are still there after the update.
  EXPECT_EQ(updated->ai.provider_configs.size(), 4u);
  EXPECT_EQ(tray_refreshes, 0);
}

}  // namespace
