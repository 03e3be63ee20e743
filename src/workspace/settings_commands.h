// The settings commands: the interface reads the settings document and changes language,
// theme, editor, window and privacy settings. Each body answers the document as stored.
#pragma once

#include <filesystem>

#include "platform/app_handle.h"
#include "support/result.h"
#include "workspace/settings_document.h"
#include "workspace/settings_inputs.h"

namespace qv::workspace {

Result<WorkspaceSettingsDocument> get_workspace_settings_snapshot(platform::AppHandle& app);

// Refreshes the tray once, and only after the change was saved.
Result<WorkspaceSettingsDocument> update_workspace_appearance_settings(
    const WorkspaceAppearanceSettingsUpdateInput& input, platform::AppHandle& app);

Result<WorkspaceSettingsDocument> update_privacy_settings(const PrivacySettingsUpdateInput& input,
                                                          platform::AppHandle& app);

// Checks ("unsupported locale '…'", "unsupported theme '…'"), change, save and reload.
Result<WorkspaceSettingsDocument> apply_appearance_settings(
    const std::filesystem::path& workspace_root,
    const WorkspaceAppearanceSettingsUpdateInput& input);

}  // namespace qv::workspace
