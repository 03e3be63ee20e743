// How the settings document and its sections are read from JSON (object or array form, with
// each section's read defaults) and written (members in declared order, maps in key order,
// absent optional values as null). One description per record serves the settings file, a
// snapshot's copy and the command replies alike.
#pragma once

#include <type_traits>

#include "support/json_writer.h"
#include "support/records/record_reader.h"
#include "workspace/settings_document.h"

namespace qv::workspace {

// Neither member has a read default, unlike the platform section of the same shape, where both may
// be left out.
constexpr auto describe_record(std::type_identity<ProviderRuntimeSettings>) {
  using R = ProviderRuntimeSettings;
  return record_description<R>("ProviderRuntimeSettings", member("baseUrl", &R::base_url),
                               member("model", &R::model));
}

// The section as such has no read default in the document, but everything inside it does. An "ai"
// object with no members therefore reads as an empty provider name, an empty provider map and
// empty URLs, not as the four built-in providers, which come only from default_settings_document.
constexpr auto describe_record(std::type_identity<WorkspaceAiSettings>) {
  using R = WorkspaceAiSettings;
  return record_description<R>(
      "WorkspaceAiSettings", defaulted_member("defaultProvider", &R::default_provider),
      defaulted_member("providerConfigs", &R::provider_configs),
      defaulted_member("exaPoolBaseUrl", &R::exa_pool_base_url),
      defaulted_member("resumeImportVisionModel", &R::resume_import_vision_model),
      defaulted_member("deepseekSearchBaseUrl", &R::deepseek_search_base_url));
}

// No read default is named for either member. The true and 500 in the struct are the values of a
// freshly built object.
constexpr auto describe_record(std::type_identity<WorkspaceEditorSettings>) {
  using R = WorkspaceEditorSettings;
  return record_description<R>("WorkspaceEditorSettings", member("autoSave", &R::auto_save),
                               member("autoSaveIntervalMs", &R::auto_save_interval_ms));
}

// Only minimizeToTray may be left out, and it then reads as true, the same value the struct and
// the default document use.
constexpr auto describe_record(std::type_identity<WorkspaceWindowSettings>) {
  using R = WorkspaceWindowSettings;
  return record_description<R>(
      "WorkspaceWindowSettings", member("rememberWindowState", &R::remember_window_state),
      member("restoreLastWorkspace", &R::restore_last_workspace),
      defaulted_member("minimizeToTray", &R::minimize_to_tray, [] { return true; }));
}

// An object holding nothing but a server URL reads with the default remote path, "manual" and 60
// minutes. Those three values must equal what default_webdav_settings sets, or a missing "webdav"
// section and an empty one would give different settings. The defaults are functions because the
// strings are built at run time, while the description itself is constexpr.
constexpr auto describe_record(std::type_identity<WorkspaceWebdavSettings>) {
  using R = WorkspaceWebdavSettings;
  return record_description<R>(
      "WorkspaceWebdavSettings", defaulted_member("serverUrl", &R::server_url),
      defaulted_member("username", &R::username),
      defaulted_member("remotePath", &R::remote_path, [] { return default_webdav_remote_path(); }),
      defaulted_member("syncMode", &R::sync_mode, [] { return default_webdav_sync_mode(); }),
      defaulted_member("autoSyncIntervalMinutes", &R::auto_sync_interval_minutes,
                       [] { return std::uint32_t{60}; }),
      defaulted_member("lastSnapshotName", &R::last_snapshot_name),
      defaulted_member("lastBackupAtEpochMs", &R::last_backup_at_epoch_ms),
      defaulted_member("lastRestoreAtEpochMs", &R::last_restore_at_epoch_ms));
}

// A "sync" object without "webdav" takes the complete default section, the same result as an empty
// "webdav" object gives.
constexpr auto describe_record(std::type_identity<WorkspaceSyncSettings>) {
  using R = WorkspaceSyncSettings;
  return record_description<R>("WorkspaceSyncSettings", defaulted_member("webdav", &R::webdav, [] {
                                 return default_webdav_settings();
                               }));
}

// Both members may be left out and are then empty; an empty model counts as no override in
// platform_model_setting.
constexpr auto describe_record(std::type_identity<WorkspacePlatformSettings>) {
  using R = WorkspacePlatformSettings;
  return record_description<R>("WorkspacePlatformSettings",
                               defaulted_member("baseUrl", &R::base_url),
                               defaulted_member("model", &R::model));
}

// The default is spelled out as true so that a privacy object without the key leaves masking on.
constexpr auto describe_record(std::type_identity<WorkspacePrivacySettings>) {
  using R = WorkspacePrivacySettings;
  return record_description<R>(
      "WorkspacePrivacySettings",
      defaulted_member("maskEnabled", &R::mask_enabled, [] { return true; }));
}

// Sync, platform and privacy may be missing as whole sections; the other members have no read
// default. The order matters as well as the names, because the array form is read by position:
// schemaVersion comes first, ai fourth and updatedAtEpochMs tenth. Inserting or moving a member
// shifts the meaning of those after it, so a new one also needs its line in the document's
// write_json.
constexpr auto describe_record(std::type_identity<WorkspaceSettingsDocument>) {
  using R = WorkspaceSettingsDocument;
  return record_description<R>(
      "WorkspaceSettingsDocument", member("schemaVersion", &R::schema_version),
      member("locale", &R::locale), member("theme", &R::theme), member("ai", &R::ai),
      member("editor", &R::editor), member("window", &R::window),
      defaulted_member("sync", &R::sync,
                       [] { return WorkspaceSyncSettings{default_webdav_settings()}; }),
      defaulted_member("platform", &R::platform),
      defaulted_member("privacy", &R::privacy, [] { return WorkspacePrivacySettings{}; }),
      member("updatedAtEpochMs", &R::updated_at_epoch_ms));
}

// One overload for each record described above, so that nested members can be written by type. A
// new section needs both a description and a writer.
void write_json(JsonWriter& out, const ProviderRuntimeSettings& settings);
void write_json(JsonWriter& out, const WorkspaceAiSettings& settings);
void write_json(JsonWriter& out, const WorkspaceEditorSettings& settings);
void write_json(JsonWriter& out, const WorkspaceWindowSettings& settings);
void write_json(JsonWriter& out, const WorkspaceWebdavSettings& settings);
void write_json(JsonWriter& out, const WorkspaceSyncSettings& settings);
void write_json(JsonWriter& out, const WorkspacePlatformSettings& settings);
void write_json(JsonWriter& out, const WorkspacePrivacySettings& settings);
void write_json(JsonWriter& out, const WorkspaceSettingsDocument& document);

}  // namespace qv::workspace
