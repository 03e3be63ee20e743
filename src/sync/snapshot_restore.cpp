#include "sync/snapshot_restore.h"

#include <sys/stat.h>

#include <fstream>
#include <map>
#include <optional>

#include "storage/consistent_copy.h"
#include "storage/sqlite.h"
#include "storage/storage_snapshot.h"
#include "storage/workspace_database_gate.h"
#include "support/atomic_write.h"
#include "support/clock.h"
#include "support/directories.h"
#include "support/ids.h"
#include "support/unicode_trim.h"
#include "sync/base64.h"
#include "sync/snapshot_upload.h"
#include "workspace/paths.h"
#include "workspace/settings_store.h"
#include "workspace/vault_files.h"
#include "workspace/vault_inventory.h"
#include "workspace/vault_keys.h"
#include "workspace/vault_read.h"
#include "workspace/vault_write.h"

namespace qv::sync {
namespace {

namespace fs = std::filesystem;

bool path_exists(const fs::path& path) {
  struct stat metadata {};
  return ::stat(path.c_str(), &metadata) == 0;
}

std::string error_text(const std::error_code& error) { return error.message(); }

Status write_bytes(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.flush();
  if (!out) return failure(std::string("could not write the file"));
  return {};
}

Result<std::string> read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return failure("failed to read " + path.native());
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The snapshot after every check that needs no change on disk.
struct CheckedSnapshot {
  WebdavSnapshotEnvelope envelope;
  SecretBackupPayload secrets;
  std::string database;
};

Result<CheckedSnapshot> download_checked_snapshot(app::AppHandle& app, const WebdavClient& client,
                                                  const fs::path& root) {
  const WebdavConnectionConfig config = QV_TRY(load_webdav_connection_config(app));
  const http::Request get =
      webdav_request(client, config, "GET", webdav_file_url(config, kLatestSnapshotFileName));
  auto response = http::send(get);
  if (!response) return failure("failed to download WebDAV snapshot: " + response.error());
  QV_TRY_STATUS(check_http_status(response->status, "download WebDAV snapshot"));

  CheckedSnapshot snapshot;
  {
    auto envelope = parse_webdav_snapshot_envelope(response->body);
    if (!envelope) return failure("failed to parse WebDAV snapshot: " + envelope.error());
    snapshot.envelope = std::move(*envelope);
  }
  response->body.clear();
  response->body.shrink_to_fit();
  const auto& envelope = snapshot.envelope;
  if (envelope.schema_version != 1) {
    return failure("unsupported WebDAV snapshot schema version " +
                   std::to_string(envelope.schema_version));
  }
  const std::string password = QV_TRY(snapshot_sealing_password(root, config));
  snapshot.secrets = QV_TRY(open_secret_backup(envelope.encrypted_secrets, password));

  // The sealed digests are what make the unsealed parts of the file trustworthy: a file
  // without them, or whose parts differ from them, is refused before anything changes.
  const auto& sealed = snapshot.secrets;
  if (!sealed.database_sha256 || !sealed.settings_sha256) {
    return failure(std::string("snapshot is not authenticated: its sealed secrets carry no "
                               "database or settings digest"));
  }
  if (envelope.database.file_name != kSnapshotDatabaseFileName ||
      envelope.database.encoding != kSnapshotDatabaseEncoding) {
    return failure(std::string("snapshot database payload is not compatible with this app"));
  }
  auto database = decode_base64(envelope.database.bytes_base64);
  if (!database) return failure("failed to decode snapshot database: " + database.error());
  if (sha256_hex(*database) != *sealed.database_sha256) {
    return failure(std::string("snapshot database does not match its sealed digest"));
  }
  if (sha256_hex(settings_digest_text(envelope.workspace_settings)) != *sealed.settings_sha256) {
    return failure(std::string("snapshot settings do not match their sealed digest"));
  }
  snapshot.database = std::move(*database);
  snapshot.envelope.database.bytes_base64.clear();
  snapshot.envelope.database.bytes_base64.shrink_to_fit();
  return snapshot;
}

Status check_database_integrity(const fs::path& file) {
  auto connection = storage::open_sqlite(file.native(), SQLITE_OPEN_READONLY);
  if (!connection) return failure("snapshot database cannot be opened: " + connection.error());
  auto verdict = storage::query_optional_text(connection->get(), "PRAGMA integrity_check(1)");
  if (!verdict) return failure("snapshot database failed its integrity check: " + verdict.error());
  if (*verdict != std::optional<std::string>("ok")) {
    return failure("snapshot database failed its integrity check: " + verdict->value_or(""));
  }
  return {};
}

// The restored database, written and checked beside the live one, so that the replacement
// itself is only renames and removals.
struct StagedDatabase {
  fs::path path;
  ~StagedDatabase() {
    std::error_code ignored;
    if (!path.empty()) fs::remove(path, ignored);
  }
};

Status stage_database(const fs::path& database, std::string_view bytes, StagedDatabase& staged) {
  QV_TRY_STATUS(create_storage_directory(database.parent_path()));
  staged.path = database.parent_path() / ("tessmire.restore-" + new_uuid_v4() + ".tmp");
  if (auto written = write_bytes(staged.path, bytes); !written) {
    return failure("failed to restore database " + staged.path.native() + ": " + written.error());
  }
  return check_database_integrity(staged.path);
}

// The live database and its companions give way to `replacement` in one go; without a
// replacement the database is only removed.
Status replace_database_files(const fs::path& database, const fs::path* replacement) {
  for (const fs::path& companion : {fs::path(database.native() + "-wal"),
                                    fs::path(database.native() + "-shm")}) {
    std::error_code error;
    if (path_exists(companion) && !fs::remove(companion, error) && error) {
      return failure("failed to remove " + companion.native() + ": " + error_text(error));
    }
  }
  std::error_code error;
  if (replacement == nullptr) {
    if (path_exists(database) && !fs::remove(database, error) && error) {
      return failure("failed to remove " + database.native() + ": " + error_text(error));
    }
    return {};
  }
  fs::rename(*replacement, database, error);
  if (error) return failure("failed to restore database " + database.native() + ": " + error_text(error));
  return {};
}

// What the vault held, before the restore, under each key the snapshot brings.
struct VaultValueBefore {
  std::string key;
  std::optional<std::string> value;
  std::optional<std::string> provider;
  std::string purpose;
};

Result<std::vector<VaultValueBefore>> read_vault_values_before(
    const fs::path& root, const std::vector<SecretBackupEntry>& entries) {
  const auto inventory = QV_TRY(workspace::build_secret_inventory_snapshot(root));
  std::vector<VaultValueBefore> before;
  for (const SecretBackupEntry& entry : entries) {
    // Keys the vault refuses are never written, so there is nothing to put back for them.
    if (workspace::is_device_credential_key(entry.key) ||
        support::trim_unicode_whitespace(entry.key).empty()) {
      continue;
    }
    VaultValueBefore value{entry.key, QV_TRY(workspace::read_secret(root, entry.key)),
                           std::nullopt, std::string(workspace::kDefaultSecretPurpose)};
    for (const auto& listed : inventory.entries) {
      if (listed.key != entry.key) continue;
      value.provider = listed.provider;
      value.purpose = listed.purpose;
    }
    before.push_back(std::move(value));
  }
  return before;
}

Status put_back(const fs::path& root, const fs::path& backup,
                const std::vector<VaultValueBefore>& vault_before) {
  const fs::path database = root / workspace::kWorkspaceDatabaseFileName;
  const fs::path saved_database = backup / workspace::kWorkspaceDatabaseFileName;
  if (path_exists(saved_database)) {
    StagedDatabase staged;
    staged.path = root / ("tessmire.rollback-" + new_uuid_v4() + ".tmp");
    std::error_code error;
    fs::copy_file(saved_database, staged.path, error);
    if (error) return failure("failed to copy " + saved_database.native() + ": " + error_text(error));
    QV_TRY_STATUS(replace_database_files(database, &staged.path));
    staged.path.clear();
  } else {
    QV_TRY_STATUS(replace_database_files(database, nullptr));
  }

  const fs::path settings = workspace::workspace_settings_path(root);
  const fs::path saved_settings = backup / "settings" / settings.filename();
  if (path_exists(saved_settings)) {
    QV_TRY_STATUS(write_file_atomically(settings, QV_TRY(read_bytes(saved_settings))));
  } else {
    std::error_code ignored;
    fs::remove(settings, ignored);
  }

  for (const VaultValueBefore& before : vault_before) {
    workspace::SecretValueWriteInput request;
    request.key = before.key;
    request.provider = before.provider;
    request.purpose = before.purpose;
    request.value = before.value.value_or("");
    QV_TRY(workspace::write_secret(root, request));
  }
  return {};
}

Status replace_workspace(app::AppHandle& app, const fs::path& root, CheckedSnapshot& snapshot,
                         const fs::path& staged_database) {
  const fs::path database = root / workspace::kWorkspaceDatabaseFileName;
  QV_TRY_STATUS(replace_database_files(database, &staged_database));
  QV_TRY(workspace::modify_workspace_settings(root, [&](workspace::WorkspaceSettingsDocument& doc) -> Status {
    const std::int64_t now = QV_TRY(now_epoch_ms());
    // The server address of the platform belongs to this machine, not to the snapshot.
    std::string base_url = doc.platform.base_url;
    doc = snapshot.envelope.workspace_settings;
    doc.platform.base_url = std::move(base_url);
    doc.sync.webdav.last_restore_at_epoch_ms = static_cast<std::uint64_t>(now);
    return {};
  }));
  QV_TRY(restore_secrets_from_backup(root, snapshot.secrets.secrets));
  QV_TRY(storage::get_storage_snapshot(app));
  return {};
}

}  // namespace

Status restore_webdav_snapshot(app::AppHandle& app, const WebdavClient& client) {
  // No upload may seal the workspace while it is being replaced.
  const auto turn = take_webdav_transfer_turn();
  const fs::path root = QV_TRY(workspace::resolve_workspace_root());
  CheckedSnapshot snapshot = QV_TRY(download_checked_snapshot(app, client, root));
  StagedDatabase staged;
  QV_TRY_STATUS(stage_database(root / workspace::kWorkspaceDatabaseFileName, snapshot.database,
                               staged));
  snapshot.database.clear();
  snapshot.database.shrink_to_fit();

  const storage::WorkspaceDatabaseExclusive exclusive;
  const fs::path backup = QV_TRY(create_pre_restore_backup(root));
  const auto vault_before = QV_TRY(read_vault_values_before(root, snapshot.secrets.secrets));
  const Status replaced = replace_workspace(app, root, snapshot, staged.path);
  if (replaced) return {};
  if (const Status restored = put_back(root, backup, vault_before); !restored) {
    return failure(replaced.error() + "; putting back the backup " + backup.native() +
                   " failed: " + restored.error());
  }
  return replaced;
}

void run_restore_webdav_snapshot(app::AppHandle& app, commands::CommandCall& call) {
  if (const Status restored = restore_webdav_snapshot(app, WebdavClient{}); !restored) {
    call.reply(failure(restored.error()));
    return;
  }
  app.shell.restart();
}

Result<fs::path> create_pre_restore_backup(const fs::path& workspace_root) {
  const std::int64_t now = QV_TRY(now_epoch_ms());
  const fs::path folder =
      workspace_root / "backups" / ("pre-webdav-restore-" + std::to_string(now));
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) {
    return failure("failed to create pre-restore backup directory " + folder.native() + ": " +
                   error_text(error));
  }
  if (path_exists(workspace_root / workspace::kWorkspaceDatabaseFileName)) {
    const std::string bytes = QV_TRY(storage::read_consistent_db_snapshot_bytes(workspace_root));
    if (auto written = write_bytes(folder / workspace::kWorkspaceDatabaseFileName, bytes);
        !written) {
      return failure("failed to write pre-restore database backup: " + written.error());
    }
  }
  QV_TRY_STATUS(copy_dir_recursive(workspace_root / "settings", folder / "settings"));

  const fs::path manifest_path = workspace::secrets_manifest_path(workspace_root);
  if (path_exists(manifest_path)) {
    auto manifest = QV_TRY(workspace::read_secrets_manifest_file(manifest_path));
    std::erase_if(manifest.key_descriptors, [](const auto& descriptor) {
      return workspace::is_device_credential_key(descriptor.key);
    });
    QV_TRY_STATUS(workspace::save_secrets_manifest(folder, manifest));
  }
  const fs::path fallback_path = workspace::vault_fallback_path(workspace_root);
  if (path_exists(fallback_path)) {
    auto fallback = QV_TRY(workspace::read_vault_fallback_file(fallback_path));
    std::erase_if(fallback.entries, [](const auto& entry) {
      return workspace::is_device_credential_key(entry.first);
    });
    if (!fallback.entries.empty()) QV_TRY_STATUS(workspace::save_vault_fallback(folder, fallback));
  }
  return folder;
}

Status copy_dir_recursive(const fs::path& source, const fs::path& target) {
  if (!path_exists(source)) return {};
  std::error_code error;
  fs::create_directories(target, error);
  if (error) {
    return failure("failed to create backup directory " + target.native() + ": " +
                   error_text(error));
  }
  fs::directory_iterator entries(source, error);
  if (error) {
    return failure("failed to read directory " + source.native() + ": " + error_text(error));
  }
  for (auto it = fs::begin(entries); it != fs::end(entries); it.increment(error)) {
    if (error) return failure("failed to read directory entry: " + error_text(error));
    const fs::path from = it->path();
    const fs::path to = target / from.filename();
    if (fs::is_directory(from, error)) {
      QV_TRY_STATUS(copy_dir_recursive(from, to));
      continue;
    }
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
    if (error) {
      return failure("failed to copy " + from.native() + " to " + to.native() + ": " +
                     error_text(error));
    }
  }
  if (error) return failure("failed to read directory entry: " + error_text(error));
  return {};
}

Result<std::uint64_t> restore_secrets_from_backup(const fs::path& workspace_root,
                                                  const std::vector<SecretBackupEntry>& entries) {
  std::uint64_t written = 0;
  for (const SecretBackupEntry& entry : entries) {
    if (workspace::is_device_credential_key(entry.key)) continue;
    workspace::SecretValueWriteInput request;
    request.key = entry.key;
    request.provider = entry.provider;
    request.purpose = entry.purpose;
    request.value = entry.value;
    QV_TRY(workspace::write_secret(workspace_root, request));
    ++written;
  }
  return written;
}

}  // namespace qv::sync
