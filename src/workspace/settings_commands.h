// The settings commands: the interface reads the settings document and changes language,
// theme, editor, window and privacy settings. Each body answers the document as stored.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "app/app_handle.h"
#include "commands/argument_decoding.h"
#include "support/result.h"
#include "workspace/settings_document.h"

namespace qv::workspace {

struct WorkspaceAppearanceSettingsUpdateInput {
  std::string locale;
  std::string theme;
  bool auto_save = true;
  std::optional<std::uint32_t> auto_save_interval_ms;
  bool remember_window_state = true;
  std::optional<bool> minimize_to_tray;
};

struct PrivacySettingsUpdateInput {
  bool mask_enabled = true;
};

constexpr auto describe_record(std::type_identity<WorkspaceAppearanceSettingsUpdateInput>) {
  using R = WorkspaceAppearanceSettingsUpdateInput;
  return record_description<R>(
      "WorkspaceAppearanceSettingsUpdateInput", member("locale", &R::locale),
      member("theme", &R::theme), member("autoSave", &R::auto_save),
      member("autoSaveIntervalMs", &R::auto_save_interval_ms),
      member("rememberWindowState", &R::remember_window_state),
      member("minimizeToTray", &R::minimize_to_tray));
}

constexpr auto describe_record(std::type_identity<PrivacySettingsUpdateInput>) {
  using R = PrivacySettingsUpdateInput;
  return record_description<R>("PrivacySettingsUpdateInput",
                               member("maskEnabled", &R::mask_enabled));
}

// The `input` argument of the two update commands, in object or array form.
Result<WorkspaceAppearanceSettingsUpdateInput> decode_appearance_settings_update_input(
    const commands::ArgumentContext& context);
Result<PrivacySettingsUpdateInput> decode_privacy_settings_update_input(
    const commands::ArgumentContext& context);

Result<WorkspaceSettingsDocument> get_workspace_settings_snapshot(app::AppHandle& app);

// Refreshes the tray once, and only after the change was saved.
Result<WorkspaceSettingsDocument> update_workspace_appearance_settings(
    const WorkspaceAppearanceSettingsUpdateInput& input, app::AppHandle& app);

Result<WorkspaceSettingsDocument> update_privacy_settings(const PrivacySettingsUpdateInput& input,
                                                          app::AppHandle& app);

// Checks ("unsupported locale '…'", "unsupported theme '…'"), change, save and reload.
Result<WorkspaceSettingsDocument> apply_appearance_settings(
    const std::filesystem::path& workspace_root, const WorkspaceAppearanceSettingsUpdateInput& input);

}  // namespace qv::workspace
