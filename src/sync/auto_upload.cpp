/*
 * Runs the scheduled WebDAV upload in the background. The loop sleeps one tick, then
 * run_auto_sync_tick reads the status afresh, checks schedule and backoff, uploads, and prunes old
 * snapshots only after a success. The backoff lives in the loop's own frame, so it needs no lock
 * and starts empty with the thread. Errors are printed and do not end the loop.
 */
#include "sync/auto_upload.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "support/clock.h"

namespace qv::sync {
namespace {

constexpr const char* kPrefix = "[webdav-auto-sync] ";

void print_line(std::FILE* stream, const std::string& text) {
  std::fprintf(stream, "%s%s\n", kPrefix, text.c_str());
  std::fflush(stream);
}

bool is_snapshot_name(std::string_view name) {
  if (!name.starts_with(kSnapshotNamePrefix) || !name.ends_with(".json")) return false;
  const std::string_view digits =
      name.substr(kSnapshotNamePrefix.size(), name.size() - kSnapshotNamePrefix.size() - 5);
  return !digits.empty() && std::all_of(digits.begin(), digits.end(),
                                        [](char c) { return c >= '0' && c <= '9'; });
}

// Newest first: a longer number is a later one, equal lengths compare as text.
bool newer_snapshot(const std::string& a, const std::string& b) {
  // Prefix and suffix are the same for all names compared, so length reflects the number of
  // digits: 1000 sorts before 999, which plain text order would reverse.
  if (a.size() != b.size()) return a.size() > b.size();
  return a > b;
}

}  // namespace

bool auto_sync_due(const WebdavSyncStatus& status, std::uint64_t now_epoch_ms) {
  if (!status.configured || status.sync_mode != "auto") return false;
  const auto last = status.last_backup_at_epoch_ms.value_or(0);
  if (last == 0) return true;
  // The subtraction is unsigned; without this case a last upload in the future would wrap to a
  // huge value and look overdue.
  const std::uint64_t elapsed = last > now_epoch_ms ? 0 : now_epoch_ms - last;
  return elapsed >= std::uint64_t{status.auto_sync_interval_minutes} * 60000;
}

Status prune_webdav_snapshots(const WebdavClient& client, const WebdavConnectionConfig& config,
                              std::size_t kept) {
  auto names = QV_TRY(list_webdav_files(client, config));
  // Other files in the folder are dropped from the list before sorting, so they neither count
  // towards `kept` nor get deleted.
  std::erase_if(names, [](const std::string& name) { return !is_snapshot_name(name); });
  std::sort(names.begin(), names.end(), newer_snapshot);
  for (std::size_t index = kept; index < names.size(); ++index) {
    QV_TRY_STATUS(delete_webdav_file(client, config, names[index]));
  }
  return {};
}

void run_auto_sync_tick(platform::AppHandle& app, const AutoSyncOptions& options,
                        AutoSyncBackoff& backoff) {
  auto status = get_webdav_sync_status(app);
  if (!status) return print_line(options.err, "failed to evaluate schedule: " + status.error());
  if (!status->configured || status->sync_mode != "auto") return;
  auto now = options.clock ? options.clock() : now_epoch_ms();
  if (!now) return print_line(options.err, "failed to evaluate schedule: " + now.error());
  const auto now_ms = static_cast<std::uint64_t>(*now);
  if (!auto_sync_due(*status, now_ms)) return;
  // A failing server is not asked again at every tick.
  if (backoff.failures > 0 && now_ms < backoff.retry_at_epoch_ms) return;

  auto uploaded = run_webdav_snapshot_upload(app, WebdavUploadOptions{options.client, options.clock});
  if (!uploaded) {
    print_line(options.err, "upload failed: " + uploaded.error());
    const std::uint64_t interval_ms = std::uint64_t{status->auto_sync_interval_minutes} * 60000;
    // Read before the count goes up, so the first failure waits the plain delay. With 5 minutes
    // and an hourly interval the waits are 5, 10, 20, 40 and then 60 minutes. The cap of 20 keeps
    // the shift from growing without bound.
    const std::uint32_t doublings = std::min<std::uint32_t>(backoff.failures, 20);
    backoff.failures += 1;
    backoff.retry_at_epoch_ms =
        now_ms + std::min(options.first_retry_delay_ms << doublings, interval_ms);
    return;
  }
  // Reset before pruning, so a failed clean-up does not delay the next upload.
  backoff = AutoSyncBackoff{};
  print_line(options.out,
             "uploaded " + uploaded->snapshot_name + " to " + uploaded->remote_path);
  auto config = load_webdav_connection_config(app);
  const Status pruned = config ? prune_webdav_snapshots(options.client, *config,
                                                        options.kept_snapshots)
                               : Status(failure(config.error()));
  if (!pruned) print_line(options.err, "failed to prune old snapshots: " + pruned.error());
}

void webdav_auto_sync_loop(platform::AppHandle& app, const AutoSyncOptions& options,
                           std::stop_token stop) {
  AutoSyncBackoff backoff;
  std::mutex mutex;
  std::condition_variable_any wake;
  while (!stop.stop_requested()) {
    {
      std::unique_lock lock(mutex);
      // The predicate is always false, so spurious wake-ups are ignored and only the tick's end or
      // a stop request ends the wait. The mutex guards no data; the wait requires one.
      wake.wait_for(lock, stop, options.tick, [] { return false; });
    }
    if (stop.stop_requested()) return;
    run_auto_sync_tick(app, options, backoff);
  }
}

void start_webdav_auto_sync(platform::AppHandle& app) {
  // The detached thread keeps a reference to `app`, which must therefore outlive it.
  std::thread([&app] { webdav_auto_sync_loop(app, AutoSyncOptions{}); }).detach();
}

}  // namespace qv::sync
