// The workspace settings document: the application's settings for one workspace, kept as one
// JSON file and read, changed and written back whole by whoever changes a section. Plain
// values: whoever loads a document owns its copy.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace qv::workspace {

struct ProviderRuntimeSettings {
  std::string base_url;
  std::string model;
};

struct WorkspaceAiSettings {
  std::string default_provider;
  // Ordered by the keys' bytes, the order both writers emit.
  std::map<std::string, ProviderRuntimeSettings> provider_configs;
  std::string exa_pool_base_url;
  std::optional<std::string> resume_import_vision_model;
  std::string deepseek_search_base_url;
};

struct WorkspaceEditorSettings {
  bool auto_save = true;
  std::uint32_t auto_save_interval_ms = 500;
};

struct WorkspaceWindowSettings {
  bool remember_window_state = true;
  bool restore_last_workspace = true;
  bool minimize_to_tray = true;
};

struct WorkspaceWebdavSettings {
  std::string server_url;
  std::string username;
  std::string remote_path = "Quorvane";
  std::string sync_mode = "manual";
  std::uint32_t auto_sync_interval_minutes = 60;
  std::optional<std::string> last_snapshot_name;
  std::optional<std::uint64_t> last_backup_at_epoch_ms;
  std::optional<std::uint64_t> last_restore_at_epoch_ms;
};

struct WorkspaceSyncSettings {
  WorkspaceWebdavSettings webdav;
};

struct WorkspacePlatformSettings {
  std::string base_url;
  std::string model;
};

struct WorkspacePrivacySettings {
  bool mask_enabled = true;
};

struct WorkspaceSettingsDocument {
  std::uint32_t schema_version = 1;
  std::string locale;
  std::string theme;
  WorkspaceAiSettings ai;
  WorkspaceEditorSettings editor;
  WorkspaceWindowSettings window;
  WorkspaceSyncSettings sync;
  WorkspacePlatformSettings platform;
  WorkspacePrivacySettings privacy;
  std::uint64_t updated_at_epoch_ms = 0;
};

// What reading an empty WebDAV object gives.
WorkspaceWebdavSettings default_webdav_settings();
std::string default_webdav_remote_path();
std::string default_webdav_sync_mode();

// The document written when the settings file is absent: Chinese, system theme, the four
// built-in providers, auto-save every 500 ms, tray on, masking on.
WorkspaceSettingsDocument default_settings_document(std::uint64_t updated_at_epoch_ms);

}  // namespace qv::workspace
