#include "sync/snapshot_envelope.h"

#include "storage/consistent_copy.h"
#include "storage/storage_snapshot.h"
#include "support/clock.h"
#include "support/package_info.h"
#include "support/records/record_writer.h"
#include "sync/base64.h"
#include "workspace/settings_store.h"

namespace qv::sync {

std::string settings_digest_text(const workspace::WorkspaceSettingsDocument& document) {
  return workspace::settings_document_reply(document);
}

Result<WebdavSnapshotEnvelope> build_webdav_snapshot_envelope(
    platform::AppHandle& app, const std::filesystem::path& workspace_root,
    const std::string& snapshot_name, std::string_view sealing_password,
    std::uint64_t& database_bytes) {
  QV_TRY(storage::get_storage_snapshot(app));
  const std::string database = QV_TRY(storage::read_consistent_db_snapshot_bytes(workspace_root));
  auto settings = QV_TRY(workspace::load_workspace_settings(workspace_root));
  SecretBackupPayload payload;
  payload.secrets = QV_TRY(collect_secret_backup(workspace_root));
  payload.database_sha256 = sha256_hex(database);
  payload.settings_sha256 = sha256_hex(settings_digest_text(settings));
  auto sealed = QV_TRY(seal_secret_backup(sealing_password, payload));
  const std::int64_t now = QV_TRY(now_epoch_ms());

  database_bytes = database.size();
  WebdavSnapshotEnvelope envelope;
  envelope.schema_version = 1;
  envelope.app_version = support::version_text(support::package_info().version);
  envelope.created_at_epoch_ms = static_cast<std::uint64_t>(now);
  envelope.snapshot_name = snapshot_name;
  envelope.database = SnapshotDatabase{std::string(kSnapshotDatabaseFileName),
                                       std::string(kSnapshotDatabaseEncoding),
                                       encode_base64(database)};
  envelope.workspace_settings = std::move(settings);
  envelope.encrypted_secrets = std::move(sealed);
  return envelope;
}

std::string snapshot_envelope_to_pretty_json(const WebdavSnapshotEnvelope& envelope) {
  return write_indented_json(envelope);
}

Result<WebdavSnapshotEnvelope> parse_webdav_snapshot_envelope(std::string_view bytes) {
  return read_json_text_as<WebdavSnapshotEnvelope>(bytes);
}

}  // namespace qv::sync
