// The input records of the settings, secret-vault and WebDAV-settings commands, read from a
// call's arguments as a JSON object by member name or a JSON array in declared order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "support/records/record_reader.h"

namespace qv::commands {

struct WorkspaceAppearanceSettingsUpdateInput {
  std::string locale;
  std::string theme;
  bool auto_save = false;
  std::optional<std::uint32_t> auto_save_interval_ms;
  bool remember_window_state = false;
  std::optional<bool> minimize_to_tray;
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

struct PrivacySettingsUpdateInput {
  bool mask_enabled = false;
};

constexpr auto describe_record(std::type_identity<PrivacySettingsUpdateInput>) {
  using R = PrivacySettingsUpdateInput;
  return record_description<R>("PrivacySettingsUpdateInput",
                               member("maskEnabled", &R::mask_enabled));
}

struct SecretValueWriteInput {
  std::string key;
  std::optional<std::string> provider;
  std::optional<std::string> purpose;
  std::string value;
};

constexpr auto describe_record(std::type_identity<SecretValueWriteInput>) {
  using R = SecretValueWriteInput;
  return record_description<R>("SecretValueWriteInput", member("key", &R::key),
                               member("provider", &R::provider), member("purpose", &R::purpose),
                               member("value", &R::value));
}

struct WebdavSettingsUpdateInput {
  std::string server_url;
  std::string username;
  std::string remote_path;
  std::string sync_mode;
  std::uint32_t auto_sync_interval_minutes = 0;
  std::optional<std::string> password;
  // A password of its own for the sealed secrets of snapshots; absent or null keeps the stored
  // one, blank clears it. Last and defaulted, so the six-value array form still reads.
  std::optional<std::string> sealing_password;
};

constexpr auto describe_record(std::type_identity<WebdavSettingsUpdateInput>) {
  using R = WebdavSettingsUpdateInput;
  return record_description<R>(
      "WebdavSettingsUpdateInput", member("serverUrl", &R::server_url),
      member("username", &R::username), member("remotePath", &R::remote_path),
      member("syncMode", &R::sync_mode),
      member("autoSyncIntervalMinutes", &R::auto_sync_interval_minutes),
      member("password", &R::password),
      defaulted_member("sealingPassword", &R::sealing_password));
}

}  // namespace qv::commands
