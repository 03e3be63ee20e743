#include "sync/snapshot_upload.h"

#include <future>

#include "platform/paths.h"
#include "support/clock.h"
#include "sync/snapshot_envelope.h"
#include "sync/snapshot_stream.h"
#include "workspace/settings_store.h"

namespace qv::sync {

void write_json(JsonWriter& out, const WebdavSnapshotUploadResult& result) {
  JsonObjectWriter object(out);
  object.member("snapshotName", result.snapshot_name);
  object.member("remotePath", result.remote_path);
  object.member("databaseBytes", result.database_bytes);
  object.member("secretCount", result.secret_count);
  object.member("settingsIncluded", result.settings_included);
  object.member("completedAtEpochMs", result.completed_at_epoch_ms);
}

std::unique_lock<std::mutex> take_webdav_transfer_turn() {
  static std::mutex turn;
  return std::unique_lock(turn);
}

Result<WebdavSnapshotUploadResult> run_webdav_snapshot_upload(platform::AppHandle& app,
                                                              const WebdavUploadOptions& options) {
  // Two uploads at once would race for the same time stamp, name and settings record.
  const auto turn = take_webdav_transfer_turn();
  const WebdavConnectionConfig config = QV_TRY(load_webdav_connection_config(app));
  const auto root = QV_TRY(platform::resolve_workspace_root());
  const std::int64_t started = QV_TRY(options.clock ? options.clock() : now_epoch_ms());
  const auto stamp = static_cast<std::uint64_t>(started);
  const std::string snapshot_name =
      std::string(kSnapshotNamePrefix) + std::to_string(stamp) + ".json";
  // The folder is walked while the snapshot is made: neither needs the other. The snapshot's
  // failure comes first, as it did when it was made before the walk.
  std::future<Status> folder = app.runtime.start_blocking(
      [&client = options.client, &config] { return ensure_webdav_collection(client, config); });
  const auto snapshot = [&]() -> Result<StreamedSnapshot> {
    const std::string sealing_password = QV_TRY(snapshot_sealing_password(root, config));
    // Sent as it is read: the database is never held whole, nor its base64.
    return build_streamed_snapshot(app, root, snapshot_name, sealing_password);
  }();
  const Status folder_ready = folder.get();
  if (!snapshot) return failure(snapshot.error());
  QV_TRY_STATUS(folder_ready);

  WebdavSnapshotUploadResult result;
  result.database_bytes = snapshot->database_bytes;
  // Counted as sealed: opening the bundle again would only repeat the key derivation.
  result.secret_count = snapshot->secret_count;
  if (Status sent =
          put_webdav_file(options.client, config, snapshot_name, snapshot_body(*snapshot));
      !sent) {
    return failure(snapshot_end_failure(*snapshot).value_or(sent.error()));
  }
  QV_TRY_STATUS(
      put_webdav_file(options.client, config, kLatestSnapshotFileName, snapshot_body(*snapshot)));
  QV_TRY(workspace::modify_workspace_settings(root, [&](workspace::WorkspaceSettingsDocument& doc) {
    doc.sync.webdav.last_snapshot_name = snapshot_name;
    doc.sync.webdav.last_backup_at_epoch_ms = stamp;
    return Status{};
  }));

  result.snapshot_name = snapshot_name;
  result.remote_path = config.remote_path + "/" + std::string(kLatestSnapshotFileName);
  result.settings_included = true;
  result.completed_at_epoch_ms = stamp;
  return result;
}

Result<WebdavSnapshotUploadResult> upload_webdav_snapshot(platform::AppHandle& app) {
  return run_webdav_snapshot_upload(app, WebdavUploadOptions{});
}

}  // namespace qv::sync
