// One snapshot upload: seal the workspace into a snapshot file, put it into the WebDAV folder
// under a name carrying the upload's time stamp and again as latest.json, and record the
// upload in the settings. The command and the automatic thread run the same operation, and
// uploads (and restores) take turns: one at a time within the process.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "platform/app_handle.h"
#include "support/json_writer.h"
#include "support/result.h"
#include "sync/webdav_requests.h"

namespace qv::sync {

struct WebdavSnapshotUploadResult {
  std::string snapshot_name;
  std::string remote_path;  // the folder, "/", "latest.json"
  std::uint64_t database_bytes = 0;
  std::uint64_t secret_count = 0;
  bool settings_included = true;
  std::uint64_t completed_at_epoch_ms = 0;
};

void write_json(JsonWriter& out, const WebdavSnapshotUploadResult& result);

using EpochClock = std::function<Result<std::int64_t>()>;

struct WebdavUploadOptions {
  WebdavClient client;
  EpochClock clock;  // the wall clock when empty
};

inline constexpr std::string_view kLatestSnapshotFileName = "latest.json";
inline constexpr std::string_view kSnapshotNamePrefix = "quorvane-snapshot-";

// Held by an upload or a restore from its start to its end.
std::unique_lock<std::mutex> take_webdav_transfer_turn();

Result<WebdavSnapshotUploadResult> run_webdav_snapshot_upload(platform::AppHandle& app,
                                                              const WebdavUploadOptions& options);

// The command's body.
Result<WebdavSnapshotUploadResult> upload_webdav_snapshot(platform::AppHandle& app);

}  // namespace qv::sync
