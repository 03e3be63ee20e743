/*
 * Turns the user's WebDAV form into stored settings and secrets, and turns those back into a
 * status for display or a configuration for network calls. An update checks the address and the
 * folder before its first write, stores the settings document and then the secrets, and ends by
 * reading the status back from storage. The two readers load document and vault anew on each call,
 * so what links them to an update is the workspace root alone. The folder passes through
 * normalize_remote_path both when it is saved and when a connection is loaded.
 */
#include "sync/webdav_settings.h"

#include <vector>

#include "platform/paths.h"
#include "support/unicode_trim.h"
#include "sync/sync_messages.h"
#include "sync/url_userinfo.h"
#include "workspace/settings_store.h"
#include "workspace/vault_keys.h"
#include "workspace/vault_read.h"
#include "workspace/vault_write.h"

namespace qv::sync {
namespace {

std::string_view trimmed(std::string_view text) { return support::trim_unicode_whitespace(text); }

std::string without_trailing_slashes(std::string_view text) {
  while (!text.empty() && text.back() == '/') text.remove_suffix(1);
  return std::string(text);
}

// Out-of-range values move to the nearest bound instead of being refused: 0 becomes 5, and 2000
// becomes 1440, one day in minutes.
std::uint32_t clamp_interval(std::uint32_t minutes) {
  if (minutes < 5) return 5;
  if (minutes > 1440) return 1440;
  return minutes;
}

// The value is handed on as typed, untrimmed, since blanks at its ends may belong to a password.
Status store_secret(const std::filesystem::path& root, std::string_view key,
                    std::string_view purpose, const std::string& value) {
  workspace::SecretValueWriteInput request;
  request.key = std::string(key);
  request.purpose = std::string(purpose);
  request.value = value;
  QV_TRY(workspace::write_secret(root, request));
  return {};
}

// "." and ".." are taken by servers and by the HTTP client as steps within the address, so a
// folder holding them would lead elsewhere than below the server address, another user's
// folder included.
Status check_remote_path_stays_under_base(std::string_view remote_path) {
  // Whole segments are compared, so "a/../b" fails at its second segment while "a..b" and "..."
  // pass. For the last segment slash is npos, and the oversized count then makes substr run to the
  // end of the text.
  for (std::size_t start = 0;;) {
    const std::size_t slash = remote_path.find('/', start);
    const std::string_view segment = trimmed(remote_path.substr(start, slash - start));
    if (segment == "." || segment == "..") {
      return failure(std::string(kRemoteFolderLeavesBase));
    }
    if (slash == std::string_view::npos) return {};
    // After a trailing slash start equals the length, which substr still accepts; it yields an
    // empty last segment.
    start = slash + 1;
  }
}

}  // namespace

void write_json(JsonWriter& out, const WebdavSyncStatus& status) {
  JsonObjectWriter object(out);
  object.member("configured", status.configured);
  object.member("serverUrl", status.server_url);
  object.member("username", status.username);
  object.member("remotePath", status.remote_path);
  object.member("syncMode", status.sync_mode);
  object.member("autoSyncIntervalMinutes", status.auto_sync_interval_minutes);
  object.member("passwordConfigured", status.password_configured);
  object.member("lastSnapshotName", status.last_snapshot_name);
  object.member("lastBackupAtEpochMs", status.last_backup_at_epoch_ms);
  object.member("lastRestoreAtEpochMs", status.last_restore_at_epoch_ms);
}

std::string normalize_remote_path(std::string_view text) {
  std::string_view path = trimmed(text);
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  // The segments kept below are views into this copy, so it must neither change nor go away
  // between the split and the join.
  std::string slashed(path);
  for (char& c : slashed) {
    if (c == '\\') c = '/';
  }
  // A segment of blanks would name a folder " " on the server: blanks around each segment go,
  // and a segment they were all of goes with them. Slashes at the ends that came from
  // backslashes stay, as stored folders have them.
  std::vector<std::string_view> kept;
  bool any_name = false;
  for (std::size_t start = 0;;) {
    const std::size_t slash = slashed.find('/', start);
    const std::string_view raw = std::string_view(slashed).substr(start, slash - start);
    const std::string_view segment = trimmed(raw);
    // The untrimmed text tells two cases apart: in "a//b" the middle segment was empty from the
    // start and stays, while in "a/ /b" it was blank and goes, giving "a/b".
    if (!segment.empty() || raw.empty()) kept.push_back(segment);
    any_name = any_name || !segment.empty();
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  // Empty text, or text of slashes and blanks alone, has no name in it and gets the default
  // folder.
  if (!any_name) return workspace::default_webdav_remote_path();
  std::string normalised;
  for (std::size_t index = 0; index < kept.size(); ++index) {
    // The index decides on the slash, not whether the result is still empty; otherwise a kept
    // empty first segment would lose its slash.
    if (index != 0) normalised.push_back('/');
    normalised += kept[index];
  }
  return normalised;
}

Result<WebdavSyncStatus> update_webdav_sync_settings(const WebdavSettingsUpdateInput& input,
                                                     platform::AppHandle& app) {
  const auto root = QV_TRY(platform::resolve_workspace_root());
  const std::string server_url = without_trailing_slashes(trimmed(input.server_url));
  if (server_url.empty()) return failure(std::string(kServerUrlRequired));
  // The settings file is plain text, copied into every snapshot, and the address appears in
  // messages: the password belongs in the vault.
  if (url_holds_password(server_url)) {
    return failure(std::string(kServerUrlHoldsPassword));
  }
  const std::string remote_path = normalize_remote_path(input.remote_path);
  // The check needs the normalised text: in "a\..\b" the ".." becomes a segment only once
  // backslashes are slashes. It also stands before the first write, so a refused folder leaves
  // settings and vault as they were.
  QV_TRY_STATUS(check_remote_path_stays_under_base(remote_path));
  // Only the form's own fields are assigned; the last snapshot name and the backup and restore
  // times in the same section keep their values.
  QV_TRY(workspace::modify_workspace_settings(root, [&](workspace::WorkspaceSettingsDocument& doc) {
    auto& webdav = doc.sync.webdav;
    webdav.server_url = server_url;
    webdav.username = std::string(trimmed(input.username));
    webdav.remote_path = remote_path;
    // Only "auto" in exactly this spelling, blanks aside, turns automatic sync on; "Auto" or an
    // empty text is stored as "manual".
    webdav.sync_mode = trimmed(input.sync_mode) == "auto" ? "auto" : "manual";
    webdav.auto_sync_interval_minutes = clamp_interval(input.auto_sync_interval_minutes);
    return Status{};
  }));
  // The status never carries the password, so a form saved without one must leave the stored one
  // alone.
  if (input.password) {
    QV_TRY_STATUS(
        store_secret(root, workspace::kWebdavPasswordKey, kWebdavPasswordPurpose, *input.password));
  }
  if (input.sealing_password) {
    QV_TRY_STATUS(store_secret(root, workspace::kWebdavSealingPasswordKey,
                               kWebdavSealingPasswordPurpose, *input.sealing_password));
  }
  // Read back from storage, so the caller sees the clamped interval and the normalised folder
  // rather than what was typed.
  return get_webdav_sync_status(app);
}

Result<WebdavSyncStatus> get_webdav_sync_status(platform::AppHandle&) {
  const auto root = QV_TRY(platform::resolve_workspace_root());
  const auto document = QV_TRY(workspace::load_workspace_settings(root));
  // A failed vault read fails the whole status, whereas a missing password only makes it report as
  // not configured.
  const auto password = QV_TRY(workspace::read_secret(root, workspace::kWebdavPasswordKey));
  const auto& webdav = document.sync.webdav;
  WebdavSyncStatus status;
  status.password_configured = password && !trimmed(*password).empty();
  // A user name is required to count as configured, although load_webdav_connection_config accepts
  // an empty one.
  status.configured = !trimmed(webdav.server_url).empty() && !trimmed(webdav.username).empty() &&
                      status.password_configured;
  // An address saved with its password before that was refused still never shows it.
  status.server_url = url_holds_password(webdav.server_url)
                           ? url_without_userinfo(webdav.server_url)
                           : webdav.server_url;
  status.username = webdav.username;
  status.remote_path = webdav.remote_path;
  status.sync_mode = webdav.sync_mode;
  status.auto_sync_interval_minutes = webdav.auto_sync_interval_minutes;
  status.last_snapshot_name = webdav.last_snapshot_name;
  status.last_backup_at_epoch_ms = webdav.last_backup_at_epoch_ms;
  status.last_restore_at_epoch_ms = webdav.last_restore_at_epoch_ms;
  return status;
}

Result<WebdavConnectionConfig> load_webdav_connection_config(platform::AppHandle&) {
  const auto root = QV_TRY(platform::resolve_workspace_root());
  const auto document = QV_TRY(workspace::load_workspace_settings(root));
  auto password = QV_TRY(workspace::read_secret(root, workspace::kWebdavPasswordKey));
  // The password is looked at before the address, so when both are missing the message is about
  // the password.
  if (!password) return failure(std::string(kPasswordNotConfigured));
  const auto& webdav = document.sync.webdav;
  if (trimmed(webdav.server_url).empty()) return failure(std::string(kServerUrlNotConfigured));
  std::string remote_path = normalize_remote_path(webdav.remote_path);
  // A settings file written by hand or by an older version is held to the same rule.
  QV_TRY_STATUS(check_remote_path_stays_under_base(remote_path));
  // Trimming again makes the promised form of the address hold for a settings file edited by hand
  // too. The user name goes out as stored.
  return WebdavConnectionConfig{without_trailing_slashes(trimmed(webdav.server_url)),
                                webdav.username, std::move(remote_path), std::move(*password)};
}

// A failed vault read is returned as an error and does not fall back to the connection's password;
// a snapshot would otherwise be sealed with a different password than the user chose. A blank
// sealing password counts as none.
Result<std::string> snapshot_sealing_password(const std::filesystem::path& workspace_root,
                                              const WebdavConnectionConfig& config) {
  auto sealing =
      QV_TRY(workspace::read_secret(workspace_root, workspace::kWebdavSealingPasswordKey));
  if (sealing && !trimmed(*sealing).empty()) return std::move(*sealing);
  return config.password;
}

}  // namespace qv::sync
