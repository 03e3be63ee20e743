#include "workspace/settings_commands.h"

#include "support/text_trim.h"
#include "workspace/paths.h"
#include "workspace/settings_store.h"

namespace qv::workspace {

Result<WorkspaceAppearanceSettingsUpdateInput> decode_appearance_settings_update_input(
    const commands::ArgumentContext& context) {
  return commands::decode_record_arg<WorkspaceAppearanceSettingsUpdateInput>(context);
}

Result<PrivacySettingsUpdateInput> decode_privacy_settings_update_input(
    const commands::ArgumentContext& context) {
  return commands::decode_record_arg<PrivacySettingsUpdateInput>(context);
}

Result<WorkspaceSettingsDocument> get_workspace_settings_snapshot(app::AppHandle&) {
  const auto root = QV_TRY(resolve_workspace_root());
  return load_workspace_settings(root);
}

Result<WorkspaceSettingsDocument> apply_appearance_settings(
    const std::filesystem::path& workspace_root,
    const WorkspaceAppearanceSettingsUpdateInput& input) {
  const std::string locale(trim_unicode_whitespace(input.locale));
  if (locale != "en" && locale != "zh") return failure("unsupported locale '" + locale + "'");
  const std::string theme(trim_unicode_whitespace(input.theme));
  if (theme != "dark" && theme != "light" && theme != "system") {
    return failure("unsupported theme '" + theme + "'");
  }
  return modify_workspace_settings(workspace_root, [&](WorkspaceSettingsDocument& document) {
    document.locale = locale;
    document.theme = theme;
    document.editor.auto_save = input.auto_save;
    if (input.auto_save_interval_ms) {
      document.editor.auto_save_interval_ms = *input.auto_save_interval_ms;
    }
    document.window.remember_window_state = input.remember_window_state;
    if (input.minimize_to_tray) document.window.minimize_to_tray = *input.minimize_to_tray;
    return Status{};
  });
}

Result<WorkspaceSettingsDocument> update_workspace_appearance_settings(
    const WorkspaceAppearanceSettingsUpdateInput& input, app::AppHandle& app) {
  const auto root = QV_TRY(resolve_workspace_root());
  auto document = QV_TRY(apply_appearance_settings(root, input));
  if (app.refresh_tray_visibility) app.refresh_tray_visibility(app);
  return document;
}

Result<WorkspaceSettingsDocument> update_privacy_settings(const PrivacySettingsUpdateInput& input,
                                                          app::AppHandle&) {
  const auto root = QV_TRY(resolve_workspace_root());
  return modify_workspace_settings(root, [&](WorkspaceSettingsDocument& document) {
    document.privacy.mask_enabled = input.mask_enabled;
    return Status{};
  });
}

}  // namespace qv::workspace
