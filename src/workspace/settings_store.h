// The settings store: workspace-settings.json in the workspace's "settings" folder. Nothing
// is kept in memory; every use loads the file, every change saves the whole document. Saves
// replace the file atomically, and load-change-save sequences that go through
// modify_workspace_settings hold the workspace's file lock, so that two writers on different
// threads or in different processes cannot undo each other's change.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "support/result.h"
#include "workspace/settings_document.h"

namespace qv::workspace {

std::filesystem::path workspace_settings_path(const std::filesystem::path& workspace_root);

// The stored document; when the file is absent, the default document is saved first and
// returned. "failed to read PATH: …", "failed to parse PATH: …".
Result<WorkspaceSettingsDocument> load_workspace_settings(
    const std::filesystem::path& workspace_root);

// Stamps the copy with the current time and writes it. The caller's document keeps its old
// stamp: callers that answer with the stored state load it again.
Status save_workspace_settings(const std::filesystem::path& workspace_root,
                               WorkspaceSettingsDocument document);

// Load, change, save and reload under the workspace's file lock; answers the reloaded document.
// A failing `change` ends the sequence with its message and writes nothing.
Result<WorkspaceSettingsDocument> modify_workspace_settings(
    const std::filesystem::path& workspace_root,
    const std::function<Status(WorkspaceSettingsDocument&)>& change);

// Reads a whole document from JSON text (a file or a snapshot's bytes); the JSON reader's
// message with its position on failure.
Result<WorkspaceSettingsDocument> parse_workspace_settings_document(std::string_view text);

// Two-space indented form, the file's content and a snapshot's workspaceSettings.
std::string serialize_settings_document_indented(const WorkspaceSettingsDocument& document);

// Compact form: the successful answer of the commands that return the document.
std::string settings_document_reply(const WorkspaceSettingsDocument& document);

// The trimmed platform model override, or none (also when the settings cannot be loaded).
std::optional<std::string> platform_model_setting(const std::filesystem::path& workspace_root);

}  // namespace qv::workspace
