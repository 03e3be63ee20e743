/*
 * Writes the settings document as JSON, one overload for each record. The document's writer starts
 * the descent: a member that is itself a record goes to that record's overload, down to the
 * provider entries inside the AI section. Keys are spelled out here and again in the
 * describe_record functions of the header, and the two spellings must stay equal for a saved file
 * to read back as it was.
 */
#include "workspace/settings_document_json.h"

namespace qv::workspace {
namespace {

// The provider entries and the platform section share one shape and one writer.
void write_base_url_model(JsonWriter& out, const std::string& base_url, const std::string& model) {
  JsonObjectWriter object(out);
  object.member("baseUrl", base_url);
  object.member("model", model);
}

}  // namespace

// Provider entries and the platform section are distinct types, so each needs its own overload
// even though the output has the same shape.
void write_json(JsonWriter& out, const ProviderRuntimeSettings& settings) {
  write_base_url_model(out, settings.base_url, settings.model);
}

void write_json(JsonWriter& out, const WorkspacePlatformSettings& settings) {
  write_base_url_model(out, settings.base_url, settings.model);
}

void write_json(JsonWriter& out, const WorkspaceAiSettings& settings) {
  JsonObjectWriter object(out);
  object.member("defaultProvider", settings.default_provider);
  // A map from provider name to record: each value goes through the ProviderRuntimeSettings
  // overload above.
  object.member("providerConfigs", settings.provider_configs);
  object.member("exaPoolBaseUrl", settings.exa_pool_base_url);
  object.member("resumeImportVisionModel", settings.resume_import_vision_model);
  object.member("deepseekSearchBaseUrl", settings.deepseek_search_base_url);
}

void write_json(JsonWriter& out, const WorkspaceEditorSettings& settings) {
  JsonObjectWriter object(out);
  object.member("autoSave", settings.auto_save);
  object.member("autoSaveIntervalMs", settings.auto_save_interval_ms);
}

// A key changed here but not in the description would no longer be found on reading; for
// minimizeToTray that would show only as the setting returning to true.
void write_json(JsonWriter& out, const WorkspaceWindowSettings& settings) {
  JsonObjectWriter object(out);
  object.member("rememberWindowState", settings.remember_window_state);
  object.member("restoreLastWorkspace", settings.restore_last_workspace);
  object.member("minimizeToTray", settings.minimize_to_tray);
}

void write_json(JsonWriter& out, const WorkspaceWebdavSettings& settings) {
  JsonObjectWriter object(out);
  object.member("serverUrl", settings.server_url);
  object.member("username", settings.username);
  object.member("remotePath", settings.remote_path);
  object.member("syncMode", settings.sync_mode);
  object.member("autoSyncIntervalMinutes", settings.auto_sync_interval_minutes);
  // These three are optional and stay in the output as null before the first snapshot, backup or
  // restore is recorded, so the object has the same keys either way.
  object.member("lastSnapshotName", settings.last_snapshot_name);
  object.member("lastBackupAtEpochMs", settings.last_backup_at_epoch_ms);
  object.member("lastRestoreAtEpochMs", settings.last_restore_at_epoch_ms);
}

void write_json(JsonWriter& out, const WorkspaceSyncSettings& settings) {
  JsonObjectWriter object(out);
  object.member("webdav", settings.webdav);
}

void write_json(JsonWriter& out, const WorkspacePrivacySettings& settings) {
  JsonObjectWriter object(out);
  object.member("maskEnabled", settings.mask_enabled);
}

// Serves the indented file and the compact reply alike, so a member added here appears in both.
// The stamp is written as it stands; setting it is the store's part of a save.
void write_json(JsonWriter& out, const WorkspaceSettingsDocument& document) {
  JsonObjectWriter object(out);
  object.member("schemaVersion", document.schema_version);
  object.member("locale", document.locale);
  object.member("theme", document.theme);
  object.member("ai", document.ai);
  object.member("editor", document.editor);
  object.member("window", document.window);
  object.member("sync", document.sync);
  object.member("platform", document.platform);
  object.member("privacy", document.privacy);
  object.member("updatedAtEpochMs", document.updated_at_epoch_ms);
}

}  // namespace qv::workspace
