// The WebDAV connection as the user configures it: the sync.webdav part of the settings
// document plus the password in the vault (and, optionally, a sealing password of its own).
// The update validates and stores it, the status reports it without any password, and the
// loader gives the network operations the four texts every request is addressed from.
// Nothing is kept between calls; settings writes go through modify_workspace_settings.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/app_handle.h"
#include "support/json_writer.h"
#include "support/result.h"
#include "sync/webdav_settings_input.h"

namespace qv::sync {

struct WebdavSyncStatus {
  bool configured = false;
  std::string server_url;
  std::string username;
  std::string remote_path;
  std::string sync_mode;
  std::uint32_t auto_sync_interval_minutes = 0;
  bool password_configured = false;
  std::optional<std::string> last_snapshot_name;
  std::optional<std::uint64_t> last_backup_at_epoch_ms;
  std::optional<std::uint64_t> last_restore_at_epoch_ms;
};

void write_json(JsonWriter& out, const WebdavSyncStatus& status);

struct WebdavConnectionConfig {
  std::string server_url;  // trimmed, no trailing "/"
  std::string username;    // as stored; empty means no authentication
  std::string remote_path;  // normalised, never empty
  std::string password;
};

inline constexpr std::string_view kWebdavPasswordPurpose = "WebDAV sync password or app password.";
inline constexpr std::string_view kWebdavSealingPasswordPurpose =
    "WebDAV snapshot sealing password.";

// Trimmed, slashes at both ends removed, "Quorvane" when nothing is left, then "\" as "/".
std::string normalize_remote_path(std::string_view text);

Result<WebdavSyncStatus> update_webdav_sync_settings(const WebdavSettingsUpdateInput& input,
                                                     platform::AppHandle& app);
Result<WebdavSyncStatus> get_webdav_sync_status(platform::AppHandle& app);
Result<WebdavConnectionConfig> load_webdav_connection_config(platform::AppHandle& app);

// The password snapshots are sealed and opened with: the sealing password when one is stored,
// else the connection's password.
Result<std::string> snapshot_sealing_password(const std::filesystem::path& workspace_root,
                                              const WebdavConnectionConfig& config);

}  // namespace qv::sync
