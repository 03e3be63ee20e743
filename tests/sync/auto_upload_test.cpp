/*
 * Checks when an automatic WebDAV upload falls due, how often a failing one is tried again, and
 * which snapshots stay on the server afterwards. The due rule is tested as a plain function over a
 * table; the other tests work on a workspace from the shared fixture. Settings go in first, then
 * the background loop or single ticks run with the options built here, and their output lands in
 * two temporary files that the tests read back. Backoff state belongs to the caller and is carried
 * from tick to tick.
 */
#include "sync/auto_upload.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

#include "sync_fixture.h"
#include "workspace/settings_store.h"

namespace qv::test {
namespace {

constexpr std::uint64_t kHour = 3'600'000;

sync::WebdavSyncStatus status(bool configured, std::string mode, std::uint32_t minutes,
                              std::optional<std::uint64_t> last) {
  sync::WebdavSyncStatus s;
  s.configured = configured;
  s.sync_mode = std::move(mode);
  s.auto_sync_interval_minutes = minutes;
  s.last_backup_at_epoch_ms = last;
  return s;
}

// With now at 36,000,000 ms and 60 minutes as 3,600,000 ms, a last backup at 32,400,000 is due and
// one a millisecond later is not. A last backup in the future must not wrap the unsigned
// difference into a huge elapsed time. The mode is matched by exact case.
TEST(AutoSyncSchedule, DueOnlyForConfiguredAutoSyncOnceTheIntervalPassed) {
  const std::uint64_t now = 10 * kHour;
  const struct {
    sync::WebdavSyncStatus status;
    bool due;
  } cases[] = {
      {status(true, "auto", 60, std::nullopt), true},
      {status(true, "auto", 60, 0), true},
      {status(true, "manual", 60, std::nullopt), false},
      {status(true, "Auto", 60, std::nullopt), false},
      {status(false, "auto", 60, std::nullopt), false},
      {status(true, "auto", 60, now - kHour + 1), false},
      {status(true, "auto", 60, now - kHour), true},
      {status(true, "auto", 60, now + 5), false},
      {status(true, "auto", 0, now), true},
      {status(true, "auto", 4'294'967'295u, 1), false},
  };
  for (const auto& c : cases) EXPECT_EQ(sync::auto_sync_due(c.status, now), c.due);
}

// Flushing hands over buffered output and rewinding reads it from the start. Reading runs to end
// of file, so later output is appended and the next call sees the whole text again.
std::string contents(std::FILE* file) {
  std::fflush(file);
  std::rewind(file);
  std::string text;
  char buffer[4096];
  while (std::size_t read = std::fread(buffer, 1, sizeof buffer, file)) text.append(buffer, read);
  return text;
}

std::size_t count_of(const std::string& text, const std::string& piece) {
  std::size_t count = 0;
  for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
  return count;
}

struct AutoUploadTest : SyncWorkspace {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  ~AutoUploadTest() override {
    std::fclose(out);
    std::fclose(err);
  }
  sync::AutoSyncOptions options() {
    sync::AutoSyncOptions o;
    o.client.request_limit = std::chrono::milliseconds(10000);
    o.out = out;
    o.err = err;
    return o;
  }
  // A folder not yet created counts as zero: the error code keeps the iterator from throwing,
  // which polling before the first upload relies on.
  std::size_t snapshot_files(const std::string& folder) {
    std::size_t count = 0;
    std::error_code missing;
    for (const auto& entry :
         std::filesystem::directory_iterator(server->dav_folder() / folder, missing)) {
      if (entry.path().filename().string().starts_with("quorvane-snapshot-")) ++count;
    }
    return count;
  }
};

TEST_F(AutoUploadTest, ShortTickRunUploadsOnceAndPrintsOneLine) {
  if (!start()) return;
  configure("/dav", "auto", ApacheWebdav::kPassword, "auto");
  auto o = options();
  o.tick = std::chrono::milliseconds(5);
  {
    // Leaving the block requests a stop and joins the thread, so the output is read only after the
    // loop has ended.
    std::jthread loop([&](std::stop_token stop) { sync::webdav_auto_sync_loop(app, o, stop); });
    for (int wait = 0; wait < 2000 && snapshot_files("auto") == 0; ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A few more ticks: the next upload is an hour away.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  const std::string printed = contents(out);
  EXPECT_EQ(count_of(printed, "[webdav-auto-sync] uploaded quorvane-snapshot-"), 1u) << printed;
  EXPECT_NE(printed.find(" to auto/latest.json\n"), std::string::npos) << printed;
  EXPECT_EQ(contents(err), "");
}

TEST_F(AutoUploadTest, FailuresBackOffFromFiveMinutesDoublingUpToTheInterval) {
  if (!start()) return;
  call_ok("update_webdav_sync_settings",
          JsonValue{{"input",
                     {{"serverUrl", "http://127.0.0.1:1"}, {"username", "u"}, {"remotePath", "Q"},
                      {"syncMode", "auto"}, {"autoSyncIntervalMinutes", 15}, {"password", "pw"}}}});
  std::int64_t minute = 0;
  auto o = options();
  // The test's minute drives the clock, so 50 minutes pass without waiting.
  o.clock = [&]() -> Result<std::int64_t> { return 1'000'000'000 + minute * 60'000; };
  sync::AutoSyncBackoff backoff;
  std::vector<std::int64_t> attempts;
  for (minute = 0; minute <= 50; ++minute) {
    const std::size_t before = count_of(contents(err), "upload failed: ");
    sync::run_auto_sync_tick(app, o, backoff);
    if (count_of(contents(err), "upload failed: ") > before) attempts.push_back(minute);
  }
  // The gaps are 5, 10, 15 and 15 minutes: the third would double to 20 but is capped at the
  // 15-minute interval.
  EXPECT_EQ(attempts, (std::vector<std::int64_t>{0, 5, 15, 30, 45}));
  EXPECT_EQ(contents(out), "");
}

TEST_F(AutoUploadTest, AutomaticUploadKeepsTheNewestSnapshotsTheCommandKeepsAll) {
  if (!start()) return;
  configure("/dav", "P", ApacheWebdav::kPassword, "auto");
  call_ok("upload_webdav_snapshot", JsonValue::object());
  for (int n = 1; n <= 3; ++n) {
    write_file(server->dav_folder() / "P" / ("quorvane-snapshot-10" + std::to_string(n) + ".json"),
               "old");
  }
  write_file(server->dav_folder() / "P" / "notes.json", "kept");
  call_ok("upload_webdav_snapshot", JsonValue::object());
  EXPECT_EQ(snapshot_files("P"), 5u) << "the command prunes nothing";

  ASSERT_TRUE(workspace::modify_workspace_settings(root(), [](auto& document) {
    // Dating the last backup at 1 ms makes the tick due however recently the command uploaded.
    document.sync.webdav.last_backup_at_epoch_ms = 1;
    return Status{};
  }));
  auto o = options();
  o.kept_snapshots = 2;
  sync::AutoSyncBackoff backoff;
  sync::run_auto_sync_tick(app, o, backoff);
  EXPECT_EQ(contents(err), "");
  // Five snapshots plus the tick's own upload make six, of which two stay; notes.json and
  // latest.json lack the snapshot prefix and are outside the count.
  EXPECT_EQ(snapshot_files("P"), 2u);
  EXPECT_FALSE(std::filesystem::exists(server->dav_folder() / "P" / "quorvane-snapshot-103.json"));
  EXPECT_TRUE(std::filesystem::exists(server->dav_folder() / "P" / "notes.json"));
  EXPECT_TRUE(std::filesystem::exists(server->dav_folder() / "P" / "latest.json"));
  const std::string newest = call_ok("get_webdav_sync_status", JsonValue::object())["lastSnapshotName"];
  EXPECT_TRUE(std::filesystem::exists(server->dav_folder() / "P" / newest));
}

}  // namespace
}  // namespace qv::test
