#include "platform/tray_rules.h"

#include <gtest/gtest.h>

#include "test_support/scoped_data_home.h"
#include "workspace/settings_store.h"
#include "workspace/tray_settings.h"

namespace {

// A close hides the window only on a stored, readable "true": settings that cannot be read
// must end the program, never hide the window where nobody may bring it back.
TEST(TrayRules, MinimizeToTrayIsTrueOnlyWhenTheStoredSettingsSayIt) {
  qv::test::ScopedDataHome home;
  const auto file = home.workspace_root() / "settings" / "workspace-settings.json";
  EXPECT_TRUE(qv::workspace::read_minimize_to_tray()) << "the default document says true";

  auto stored = qv::workspace::load_workspace_settings(home.workspace_root()).value();
  stored.window.minimize_to_tray = false;
  ASSERT_TRUE(qv::workspace::save_workspace_settings(home.workspace_root(), stored));
  EXPECT_FALSE(qv::workspace::read_minimize_to_tray());

  qv::test::write_file(file, "{ not json");
  EXPECT_FALSE(qv::workspace::read_minimize_to_tray());
  EXPECT_EQ(qv::test::read_file(file), "{ not json");
}

TEST(TrayRules, OnlyTheMainWindowHidesAndOnlyWithAShownIconAndTheOptionOn) {
  EXPECT_TRUE(qv::platform::should_hide_instead_of_close("main", true, true));
  EXPECT_FALSE(qv::platform::should_hide_instead_of_close("main", false, true));
  EXPECT_FALSE(qv::platform::should_hide_instead_of_close("main", true, false));
  EXPECT_FALSE(qv::platform::should_hide_instead_of_close("other", true, true));
}

}  // namespace
