// The automatic upload thread: after every tick (60 s) it reads the schedule from the WebDAV
// status and, when the user chose automatic sync and the interval has passed since the last
// upload, runs one upload and reports it in one line. After a failure it waits before trying
// again (5 minutes, doubling, at most the interval); after a successful upload it keeps the
// newest 30 snapshot files in the folder and deletes the older ones.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <stop_token>

#include "platform/app_handle.h"
#include "sync/snapshot_upload.h"
#include "sync/webdav_settings.h"

namespace qv::sync {

struct AutoSyncOptions {
  std::chrono::milliseconds tick{60000};
  EpochClock clock;  // the wall clock when empty
  WebdavClient client;
  std::uint64_t first_retry_delay_ms = 5 * 60000;
  std::size_t kept_snapshots = 30;
  std::FILE* out = stdout;
  std::FILE* err = stderr;
};

// What the thread carries from one tick to the next: the failures in a row and when the next
// attempt may start.
struct AutoSyncBackoff {
  std::uint32_t failures = 0;
  std::uint64_t retry_at_epoch_ms = 0;
};

// Configured, exactly "auto", and no upload yet (or 0) or the interval passed since it; a last
// upload later than `now` counts as no time passed.
bool auto_sync_due(const WebdavSyncStatus& status, std::uint64_t now_epoch_ms);

// One tick's work, without the sleep before it.
void run_auto_sync_tick(platform::AppHandle& app, const AutoSyncOptions& options,
                        AutoSyncBackoff& backoff);

// Ticks until `stop` is requested; the program's thread is never stopped.
void webdav_auto_sync_loop(platform::AppHandle& app, const AutoSyncOptions& options,
                           std::stop_token stop = {});

// Starts the loop once on a detached thread of its own, with the standard options.
void start_webdav_auto_sync(platform::AppHandle& app);

// Deletes every "quorvane-snapshot-<digits>.json" of the folder but the `kept` newest.
Status prune_webdav_snapshots(const WebdavClient& client, const WebdavConnectionConfig& config,
                              std::size_t kept);

}  // namespace qv::sync
