#include "sync/snapshot_upload.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <future>
#include <thread>

#include "storage/sqlite.h"
#include "support/clock.h"
#include "sync/base64.h"
#include "sync/snapshot_envelope.h"
#include "sync/snapshot_stream.h"
#include "sync_fixture.h"
#include "test_support/peak_memory.h"
#include "test_support/qv_invoke_run.h"
#include "workspace/settings_store.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

struct SnapshotUploadTest : SyncWorkspace {
  // `megabytes` rows of one random megabyte each in the workspace database.
  void add_filler(int megabytes) {
    execute(
        "CREATE TABLE filler(b BLOB); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
        "FROM n WHERE i < " +
        std::to_string(megabytes) + ") INSERT INTO filler SELECT randomblob(1048576) FROM n");
  }
};

// The snapshot is sent as it is read: the upload's peak memory stays under 64 MB with a
// database larger than that, and the file on the server restores to the same rows.
TEST_F(SnapshotUploadTest, ALargeDatabaseIsSentWithinBoundedMemory) {
  if (!start()) return;
  configure("/dav", "big");
  add_filler(80);
  const auto run =
      run_qv_invoke({"upload_webdav_snapshot", "{}"}, kPeakMemoryWrapper);
  ASSERT_EQ(run.status, 0) << run.err;
  expect_peak_memory_below(run.err, 64 * 1024);

  execute("DELETE FROM filler");
  const auto restored = call("restore_webdav_snapshot", JsonValue::object());
  ASSERT_EQ(shell.restarts(), 1) << (restored ? "" : restored.error());
  EXPECT_EQ(count("SELECT COUNT(*) FROM filler WHERE length(b) = 1048576"), 80);
}

// The body as the HTTP client reads it: in pieces of `piece` bytes, started over once
// `start_over_at` bytes were read (as a followed redirect does), until it gives no more.
std::string read_body(const http::BodySource& body, std::size_t piece,
                      std::size_t start_over_at = std::string::npos) {
  std::string text;
  std::string buffer(piece, '\0');
  for (;;) {
    if (text.size() >= start_over_at) {
      EXPECT_TRUE(body.rewind());
      text.clear();
      start_over_at = std::string::npos;
    }
    const std::size_t got = body.read(buffer.data(), buffer.size()).value();
    if (got == 0) return text;
    text.append(buffer, 0, got);
  }
}

// The seal at the end of the body carries the digest of the database bytes it was read from:
// pieces of any size, a start-over in the middle of the database and a second body all give
// the one text of the announced length, whose sealed digest is that of its database.
TEST_F(SnapshotUploadTest, EveryBodyOfASnapshotIsTheOneTextItsSealVouchesFor) {
  if (!start()) return;
  configure("/dav", "pieces");
  add_filler(3);
  const auto snapshot =
      sync::build_streamed_snapshot(app, root(), "quorvane-snapshot-1.json", "seal-pw").value();
  const http::BodySource first = sync::snapshot_body(snapshot);
  const std::string text = read_body(first, 1000, snapshot.before_database.size() + 1500000);
  EXPECT_EQ(text.size(), first.size);
  EXPECT_EQ(read_body(sync::snapshot_body(snapshot), 65536), text);
  EXPECT_TRUE(first.rewind());
  EXPECT_EQ(read_body(first, 7), text);

  const auto envelope = sync::parse_webdav_snapshot_envelope(text).value();
  const auto database = sync::decode_base64(envelope.database.bytes_base64).value();
  EXPECT_EQ(database.size(), snapshot.database_bytes);
  EXPECT_GT(database.size(), 3u << 20);
  const auto opened = sync::open_secret_backup(envelope.encrypted_secrets, "seal-pw").value();
  EXPECT_EQ(opened.database_sha256, sync::sha256_hex(database));
  EXPECT_EQ(opened.secrets.size(), snapshot.secret_count);
}

// Both views of the database send it as it was when the snapshot was taken, whatever is
// written and checkpointed while it is sent, as a database needing no log: read in place while
// the log can be emptied, copied (into the backups folder) while a reader holds older frames.
TEST_F(SnapshotUploadTest, BothViewsOfTheDatabaseSendItAsTheSnapshotFoundIt) {
  if (!start()) return;
  configure("/dav", "views");
  add_filler(2);
  for (const bool reader_on_older_frames : {false, true}) {
    SCOPED_TRACE(reader_on_older_frames ? "copied" : "read in place");
    const fs::path live = root() / "tessmire.db";
    auto reader = storage::open_sqlite(live.native(), SQLITE_OPEN_READWRITE).value();
    if (reader_on_older_frames) {
      execute("UPDATE filler SET b = randomblob(1048576) WHERE rowid = 1");
      ASSERT_TRUE(storage::execute_batch(reader.get(), "BEGIN; SELECT count(*) FROM filler;"));
      execute("UPDATE filler SET b = randomblob(1048576) WHERE rowid = 2");
    }
    const auto snapshot =
        sync::build_streamed_snapshot(app, root(), "quorvane-snapshot-1.json", "seal-pw").value();
    EXPECT_EQ(fs::exists(root() / "backups"), reader_on_older_frames);
    const std::int64_t rows = count("SELECT COUNT(*) FROM filler");
    execute("DELETE FROM filler WHERE rowid = 1");
    if (reader_on_older_frames) {
      ASSERT_TRUE(storage::execute_batch(reader.get(), "COMMIT"));
    }
    ASSERT_TRUE(storage::execute_batch(reader.get(), "PRAGMA wal_checkpoint(PASSIVE)"));

    const std::string text = read_body(sync::snapshot_body(snapshot), 65536);
    const auto envelope = sync::parse_webdav_snapshot_envelope(text).value();
    const fs::path sent = root().parent_path() / "sent.db";
    std::ofstream(sent, std::ios::binary | std::ios::trunc)
        << sync::decode_base64(envelope.database.bytes_base64).value();
    auto opened = storage::open_sqlite(sent.native(), SQLITE_OPEN_READONLY).value();
    EXPECT_EQ(storage::query_optional_text(opened.get(), "PRAGMA integrity_check").value(), "ok");
    EXPECT_EQ(storage::query_optional_text(opened.get(), "PRAGMA journal_mode").value(), "delete");
    EXPECT_EQ(storage::query_optional_int64(opened.get(), "SELECT COUNT(*) FROM filler").value(),
              rows);
    opened.reset();
    fs::remove(sent);
  }
}

// A copy that fails its integrity check is never sent whole: the body stops before its end,
// the upload says why, and nothing is recorded.
TEST_F(SnapshotUploadTest, ACopyThatFailsItsCheckIsNeverSentWhole) {
  if (!start()) return;
  configure("/dav", "damaged");
  execute(
      "CREATE TABLE t(x CHECK (x > 0)); PRAGMA ignore_check_constraints = ON; "
      "INSERT INTO t VALUES (-1);");
  EXPECT_EQ(call_error("upload_webdav_snapshot", JsonValue::object()),
            "数据库快照完整性校验失败");
  const fs::path folder = server->dav_folder() / "damaged";
  for (const auto& entry : fs::directory_iterator(folder)) {
    EXPECT_FALSE(sync::parse_webdav_snapshot_envelope(read_file(entry.path())))
        << entry.path() << " is a whole snapshot";
  }
  EXPECT_FALSE(fs::exists(folder / "latest.json"));
  EXPECT_EQ(call_ok("get_webdav_sync_status", JsonValue::object())["lastSnapshotName"], nullptr);
}

TEST_F(SnapshotUploadTest, UploadWalksTheFolderPutsTwoIdenticalFilesAndRecordsIt) {
  if (!start()) return;
  configure("/dav", " /a b/简历/c/ ");
  write_secret("provider.openai.api_key", "sk-openai-never-in-clear");
  call_ok("create_document", JsonValue{{"input", JsonValue::object()}});

  const auto result = call_ok("upload_webdav_snapshot", JsonValue::object());
  const std::string name = result["snapshotName"];
  const std::uint64_t stamp = result["completedAtEpochMs"];
  EXPECT_EQ(name, "quorvane-snapshot-" + std::to_string(stamp) + ".json");
  EXPECT_EQ(result["remotePath"], "a b/简历/c/latest.json");
  EXPECT_EQ(result["secretCount"], 2) << "the API key and the WebDAV password";
  EXPECT_EQ(result["settingsIncluded"], true);

  std::vector<std::string> methods;
  for (const auto& line : server->access_log(8)) methods.push_back(line.method);
  EXPECT_EQ(methods, (std::vector<std::string>{"PROPFIND", "MKCOL", "PROPFIND", "MKCOL", "PROPFIND",
                                               "MKCOL", "PUT", "PUT"}));
  const fs::path folder = server->dav_folder() / "a b" / "简历" / "c";
  const std::string snapshot = read_file(folder / name);
  EXPECT_EQ(read_file(folder / "latest.json"), snapshot);
  EXPECT_EQ(snapshot.find("sk-openai-never-in-clear"), std::string::npos);
  EXPECT_EQ(snapshot.find(ApacheWebdav::kPassword), std::string::npos);

  const auto status = call_ok("get_webdav_sync_status", JsonValue::object());
  EXPECT_EQ(status["lastSnapshotName"], name);
  EXPECT_EQ(status["lastBackupAtEpochMs"], stamp);
  // A copy, if one was made, is gone too.
  if (fs::exists(root() / "backups")) {
    for (const auto& entry : fs::directory_iterator(root() / "backups")) {
      ADD_FAILURE() << "left behind: " << entry.path();
    }
  }

  // The sealed secrets authenticate the rest of the file.
  const auto envelope = sync::parse_webdav_snapshot_envelope(snapshot).value();
  EXPECT_GE(envelope.created_at_epoch_ms, stamp);
  const auto database = sync::decode_base64(envelope.database.bytes_base64).value();
  EXPECT_EQ(result["databaseBytes"], database.size());
  const auto opened =
      sync::open_secret_backup(envelope.encrypted_secrets, ApacheWebdav::kPassword).value();
  EXPECT_EQ(opened.database_sha256, sync::sha256_hex(database));
  EXPECT_EQ(opened.settings_sha256,
            sync::sha256_hex(sync::settings_digest_text(envelope.workspace_settings)));
  EXPECT_EQ(envelope.workspace_settings.sync.webdav.last_snapshot_name, std::nullopt)
      << "the settings are those from before this upload";
}

TEST_F(SnapshotUploadTest, FailuresKeepTheSettingsAndSayWhy) {
  if (!start()) return;
  EXPECT_EQ(call_error("upload_webdav_snapshot", JsonValue::object()),
            "WebDAV password is not configured");
  configure("/dav", "Q", "wrong");
  EXPECT_EQ(call_error("upload_webdav_snapshot", JsonValue::object()),
            "failed to create WebDAV collection 'Q' — ensure the folder exists on the server and "
            "you have write permission (HTTP 401 Unauthorized)");
  configure("/readonly", "ro");
  EXPECT_EQ(call_error("upload_webdav_snapshot", JsonValue::object()),
            "upload WebDAV snapshot failed with HTTP 405 Method Not Allowed");
  EXPECT_EQ(call_ok("get_webdav_sync_status", JsonValue::object())["lastSnapshotName"], nullptr);
}

// The record is written into the settings as they are when the upload ends, not into the copy
// read when it started: a change made meanwhile by another writer survives, and so does the record.
TEST_F(SnapshotUploadTest, RecordDoesNotUndoAConcurrentSettingsChange) {
  if (!start()) return;
  configure("/dav", "a/b/c");
  server->clear_access_log();
  std::thread upload([&] { call_ok("upload_webdav_snapshot", JsonValue::object()); });
  // The first answer of the walk: the upload has read the settings and has seven requests to go.
  while (server->access_log().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::optional<SettingsWriterInside> other;
  other.emplace(root(), [](auto& document) { document.theme = "dark"; });
  server->access_log(8);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  other.reset();
  upload.join();
  const auto stored = workspace::load_workspace_settings(root()).value();
  EXPECT_EQ(stored.theme, "dark");
  EXPECT_TRUE(stored.sync.webdav.last_snapshot_name.has_value());
}

TEST_F(SnapshotUploadTest, SealingPasswordSealsInsteadAndStaysHome) {
  if (!start()) return;
  configure("/dav", "S");
  call_ok("update_webdav_sync_settings", JsonValue{{"input",
                                                    {{"serverUrl", server->url("/dav")},
                                                     {"username", ApacheWebdav::kUser},
                                                     {"remotePath", "S"},
                                                     {"syncMode", "manual"},
                                                     {"autoSyncIntervalMinutes", 60},
                                                     {"sealingPassword", "seal-only-here"}}}});
  EXPECT_EQ(call_ok("upload_webdav_snapshot", JsonValue::object())["secretCount"], 1);
  const auto envelope =
      sync::parse_webdav_snapshot_envelope(read_file(server->dav_folder() / "S" / "latest.json"))
          .value();
  EXPECT_FALSE(sync::open_secret_backup(envelope.encrypted_secrets, ApacheWebdav::kPassword));
  const auto opened =
      sync::open_secret_backup(envelope.encrypted_secrets, "seal-only-here").value();
  ASSERT_EQ(opened.secrets.size(), 1u);
  EXPECT_EQ(opened.secrets[0].key, "sync.webdav.password");
}

// A second upload that starts while one runs waits for it: they never share a time stamp, a
// file name or the settings record.
TEST_F(SnapshotUploadTest, UploadsTakeTurns) {
  if (!start()) return;
  configure("/dav", "T");
  std::promise<void> first_started;
  std::atomic<bool> second_read_clock{false};
  std::atomic<bool> release{false};
  sync::WebdavUploadOptions first;
  first.clock = [&]() -> Result<std::int64_t> {
    first_started.set_value();
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return now_epoch_ms();
  };
  sync::WebdavUploadOptions second;
  second.clock = [&]() -> Result<std::int64_t> {
    second_read_clock = true;
    return QV_TRY(now_epoch_ms()) + 1;
  };
  auto first_upload =
      std::async(std::launch::async, [&] { return sync::run_webdav_snapshot_upload(app, first); });
  first_started.get_future().wait();
  auto second_upload =
      std::async(std::launch::async, [&] { return sync::run_webdav_snapshot_upload(app, second); });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(second_read_clock) << "the second upload began while the first ran";
  release = true;
  const auto one = first_upload.get();
  const auto two = second_upload.get();
  ASSERT_TRUE(one) << one.error();
  ASSERT_TRUE(two) << two.error();
  EXPECT_NE(one->snapshot_name, two->snapshot_name);
  EXPECT_EQ(call_ok("get_webdav_sync_status", JsonValue::object())["lastSnapshotName"],
            two->snapshot_name);
}

}  // namespace
}  // namespace qv::test
