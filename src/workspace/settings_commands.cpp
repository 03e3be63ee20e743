/*
 * Turns the interface's settings requests into reads and changes of the stored document. Reading
 * goes straight to the store. Changing passes a lambda to modify_workspace_settings, which runs it
 * between load and save, so sections the lambda doesn't touch keep what the file held. Appearance
 * input is checked before the store is entered, so a refused locale or theme leaves the file
 * alone.
 */
#include "workspace/settings_commands.h"

#include "platform/paths.h"
#include "support/unicode_trim.h"
#include "workspace/settings_store.h"
#include "workspace/workspace_messages.h"

namespace qv::workspace {

Result<WorkspaceSettingsDocument> get_workspace_settings_snapshot(platform::AppHandle&) {
  const auto root = QV_TRY(platform::resolve_workspace_root());
  return load_workspace_settings(root);
}

Result<WorkspaceSettingsDocument> apply_appearance_settings(
    const std::filesystem::path& workspace_root,
    const WorkspaceAppearanceSettingsUpdateInput& input) {
  // The trimmed text is what gets compared, stored and quoted in the message: " en " is stored as
  // "en", while "EN" is refused because the comparison is exact.
  const std::string locale(support::trim_unicode_whitespace(input.locale));
  if (locale != "en" && locale != "zh") {
    return failure(fill_message(kUnsupportedLocale, "locale", locale));
  }
  const std::string theme(support::trim_unicode_whitespace(input.theme));
  if (theme != "dark" && theme != "light" && theme != "system") {
    return failure(fill_message(kUnsupportedTheme, "theme", theme));
  }
  return modify_workspace_settings(workspace_root, [&](WorkspaceSettingsDocument& document) {
    document.locale = locale;
    document.theme = theme;
    document.editor.auto_save = input.auto_save;
    // An interval that was not sent keeps the stored one: with 500 in the file and none in the
    // input, 500 stays.
    if (input.auto_save_interval_ms) {
      document.editor.auto_save_interval_ms = *input.auto_save_interval_ms;
    }
    document.window.remember_window_state = input.remember_window_state;
    if (input.minimize_to_tray) document.window.minimize_to_tray = *input.minimize_to_tray;
    return Status{};
  });
}

Result<WorkspaceSettingsDocument> update_workspace_appearance_settings(
    const WorkspaceAppearanceSettingsUpdateInput& input, platform::AppHandle& app) {
  const auto root = QV_TRY(platform::resolve_workspace_root());
  auto document = QV_TRY(apply_appearance_settings(root, input));
  // The hook may be unset, and a failed save has already returned above.
  if (app.refresh_tray_visibility) app.refresh_tray_visibility(app);
  return document;
}

Result<WorkspaceSettingsDocument> update_privacy_settings(const PrivacySettingsUpdateInput& input,
                                                          platform::AppHandle&) {
  const auto root = QV_TRY(platform::resolve_workspace_root());
  return modify_workspace_settings(root, [&](WorkspaceSettingsDocument& document) {
    document.privacy.mask_enabled = input.mask_enabled;
    return Status{};
  });
}

}  // namespace qv::workspace
