/*
 * Runs whole WebDAV snapshot restores against the fixture's server and compares the live workspace
 * with what it held before. The tests share a pattern: configure a remote folder, upload a
 * snapshot, change the local workspace so that it differs from the upload, then restore and tell
 * by document count, settings and secrets which of the two states is there. Snapshots are altered
 * by writing to the server's folder on disk, either leaving the sealed secrets as they were or
 * sealing them anew. The last test reads the order of flushes and renames from a system call
 * trace, since file contents cannot show it.
 */
#include "sync/snapshot_restore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <regex>
#include <sstream>
#include <functional>
#include <future>
#include <thread>

#include "sync/base64.h"
#include "sync/snapshot_envelope.h"
#include "sync/snapshot_upload.h"
#include "sync_fixture.h"
#include "test_support/qv_invoke_run.h"
#include "workspace/settings_store.h"
#include "workspace/workspace_lock.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

struct SnapshotRestoreTest : SyncWorkspace {
  // The file on the server's disk, reached without HTTP. The folder "R" is fixed here, so a test
  // has to pass the same name to configure() before it uploads.
  fs::path latest() const { return server->dav_folder() / "R" / "latest.json"; }

  // Tells whether a restore got as far as saving the previous workspace: refusals are expected to
  // leave this false, while a restore that fails later leaves it true.
  bool has_backup(const fs::path& workspace) const {
    // With an error code the iterator becomes the end iterator when "backups" does not exist, so a
    // workspace without that folder gives false instead of throwing.
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(workspace / "backups", ignored)) {
      if (entry.path().filename().string().starts_with("pre-webdav-restore-")) return true;
    }
    return false;
  }

  // Rewrites latest.json; `reseal` sees the opened secrets and the envelope and seals again
  // under the WebDAV password, as a holder of the password could.
  void tamper(const std::function<void(sync::WebdavSnapshotEnvelope&)>& change,
              const std::function<void(sync::SecretBackupPayload&, const sync::WebdavSnapshotEnvelope&)>&
                  reseal = {}) {
    // `change` runs before `reseal`, so a reseal callback can compute digests from the envelope as
    // altered. Without `reseal` the sealed part still carries the digests of the genuine content,
    // which is how the plain alterations get noticed.
    auto envelope = sync::parse_webdav_snapshot_envelope(read_file(latest())).value();
    change(envelope);
    if (reseal) {
      // Opens with the WebDAV password, so this works on snapshots sealed under it; value() throws
      // for one sealed under another password.
      auto payload =
          sync::open_secret_backup(envelope.encrypted_secrets, ApacheWebdav::kPassword).value();
      reseal(payload, envelope);
      envelope.encrypted_secrets = sync::seal_secret_backup(ApacheWebdav::kPassword, payload).value();
    }
    write_file(latest(), sync::snapshot_envelope_to_pretty_json(envelope));
  }

  std::int64_t documents() { return count("SELECT COUNT(*) FROM documents"); }
};

// Hashes the decoded database bytes, not their Base64 text. A reseal callback stores the result to
// make an altered database agree with its digest, which lets the snapshot get past that check to
// the later ones.
std::string sealed_digest_of_database(const sync::WebdavSnapshotEnvelope& envelope) {
  return sync::sha256_hex(sync::decode_base64(envelope.database.bytes_base64).value());
}

// The snapshot holds one document and the workspace two, so a restore that went through would show
// as a count of 1. The upload also leaves an intact numbered copy beside latest.json, yet the
// altered snapshots must be refused and not replaced by that copy.
TEST_F(SnapshotRestoreTest, RefusesAnUnauthenticatedOrBrokenSnapshotBeforeAnyChange) {
  if (!start()) return;
  configure("/dav", "R");
  call_ok("create_document", JsonValue{{"input", JsonValue::object()}});
  call_ok("upload_webdav_snapshot", JsonValue::object());
  const std::string genuine = read_file(latest());
  call_ok("create_document", JsonValue{{"input", JsonValue::object()}});
  const std::string settings_before = read_file(workspace::workspace_settings_path(root()));

  // `prepare` alters what the server holds, and `message_start` is compared as a prefix because
  // some messages go on with details from the decoder or the database.
  const struct {
    std::function<void()> prepare;
    std::string message_start;
  } cases[] = {
      {[&] {
         // XOR with a nonzero value is sure to change the byte, and the result is encoded again
         // properly. The snapshot therefore still parses and decodes, and the mismatch with the
         // sealed digest is what is left to find.
         tamper([](auto& e) {
           auto bytes = sync::decode_base64(e.database.bytes_base64).value();
           bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x55);
           e.database.bytes_base64 = sync::encode_base64(bytes);
         });
       },
       "snapshot database does not match its sealed digest"},
      {[&] { tamper([](auto& e) { e.workspace_settings.theme = "tampered"; }); },
       "snapshot settings do not match their sealed digest"},
      {[&] {
         // Seals a payload that opens with the right password but vouches for nothing. A missing
         // digest has to count as a refusal, not as a check to skip.
         tamper([](auto&) {}, [](auto& payload, const auto&) {
           payload.database_sha256.reset();
           payload.settings_sha256.reset();
         });
       },
       "snapshot is not authenticated: its sealed secrets carry no database or settings digest"},
      {[&] { tamper([](auto& e) { e.database.file_name = "Tessmire.db"; }); },
       "snapshot database payload is not compatible with this app"},
      {[&] { tamper([](auto& e) { e.database.encoding = "Base64"; }); },
       "snapshot database payload is not compatible with this app"},
      {[&] {
         // Leaves a length that is no multiple of four. 4096 bytes encode to 5464 characters
         // ending in "==", and stripping these leaves 5462. 12288 bytes encode to 16384 without
         // padding, so the second step takes one more and leaves 16383.
         tamper([](auto& e) {
           while (e.database.bytes_base64.ends_with("=")) e.database.bytes_base64.pop_back();
           if (e.database.bytes_base64.size() % 4 == 0) e.database.bytes_base64.pop_back();
         });
       },
       "failed to decode snapshot database: "},
      {[&] { tamper([](auto& e) { e.schema_version = 2; }); },
       "unsupported WebDAV snapshot schema version 2"},
      {[&] {
         // Replaces the database with bytes that are no database and seals their own digest with
         // them. The digest check passes, so the refusal has to come from the integrity check.
         tamper(
             [](auto& e) { e.database.bytes_base64 = sync::encode_base64(std::string(4096, 'x')); },
             [](auto& payload, const auto& e) {
               payload.database_sha256 = sealed_digest_of_database(e);
             });
       },
       "snapshot database failed its integrity check: "},
      // A database that opens, one of whose tables is damaged: only a read of its pages shows it.
      {[&] {
         tamper(
             [](auto& e) {
               // The two bytes at offset 16 of an SQLite file are the page size, high byte first:
               // 0x10 0x00 gives 16 * 256 + 0 = 4096, and page 2 then starts at bytes[4096]. The
               // cast to unsigned char keeps values above 127 from turning negative. Page 1 stays
               // whole, so the header and schema can still be read.
               auto bytes = sync::decode_base64(e.database.bytes_base64).value();
               const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(bytes[at]); };
               const std::size_t page_size = byte(16) * 256u + byte(17);
               bytes[page_size] = 0;  // the type of page 2, the root of a table
               e.database.bytes_base64 = sync::encode_base64(bytes);
             },
             [](auto& payload, const auto& e) {
               payload.database_sha256 = sealed_digest_of_database(e);
             });
       },
       "snapshot database failed its integrity check: "},
      // Nothing in the folder at all: the fallback finds nothing to stand in.
      {[&] {
         // Removes the numbered copies as well, and the loop below puts back latest.json alone.
         // This case therefore has to stay last, or later ones would run without the numbered copy
         // beside them.
         for (const auto& entry : fs::directory_iterator(latest().parent_path())) {
           fs::remove(entry.path());
         }
       },
       "download WebDAV snapshot failed with HTTP 404 Not Found; no older snapshot could stand "
       "in for it: the folder holds none"},
  };
  // Starts from the genuine file again so that alterations do not add up. The absent backup shows
  // that the refusal came before the restore began to save or replace anything.
  for (const auto& c : cases) {
    write_file(latest(), genuine);
    c.prepare();
    const std::string message = call_error("restore_webdav_snapshot", JsonValue::object());
    EXPECT_TRUE(message.starts_with(c.message_start)) << message;
    EXPECT_FALSE(has_backup(root())) << c.message_start;
    EXPECT_EQ(documents(), 2);
    EXPECT_EQ(read_file(workspace::workspace_settings_path(root())), settings_before);
  }
  // Runs once after the whole table, so a temporary file left by one of the refused restores would
  // still be found here.
  for (const auto& entry : fs::directory_iterator(root())) {
    EXPECT_FALSE(entry.path().extension() == ".tmp") << entry.path();
  }
  // A restore that succeeds asks the shell for one restart, as other tests here check; a refused
  // one must not.
  EXPECT_EQ(shell.restarts(), 0);

  // latest.json is written back because the last case deleted it; otherwise a 404 could hide the
  // 401. The fallback has to list the folder with the same password, so it fails too and its error
  // is joined to the first.
  configure("/dav", "R", "wrong");
  write_file(latest(), genuine);
  EXPECT_EQ(call_error("restore_webdav_snapshot", JsonValue::object()),
            "download WebDAV snapshot failed with HTTP 401 Unauthorized; no older snapshot could "
            "stand in for it: list WebDAV collection failed with HTTP 401 Unauthorized");
  EXPECT_FALSE(has_backup(root()));
}

// A failure while the files are being replaced puts the previous workspace back: database,
// settings and the vault values the restore had overwritten.
TEST_F(SnapshotRestoreTest, FailureWhileReplacingPutsTheBackupBack) {
  // The failure has to come after some secrets were overwritten, so the snapshot is sealed again
  // with an entry that cannot be stored. Its digests stay as they were and still match, which lets
  // the restore get through the checks.
  if (!start()) return;
  configure("/dav", "R");
  write_secret("provider.openai.api_key", "sk-uploaded");
  call_ok("create_document", JsonValue{{"input", JsonValue::object()}});
  call_ok("upload_webdav_snapshot", JsonValue::object());

  write_secret("provider.openai.api_key", "sk-local");
  call_ok("create_document", JsonValue{{"input", JsonValue::object()}});
  ASSERT_TRUE(workspace::modify_workspace_settings(root(), [](auto& document) {
    document.theme = "dark";
    return Status{};
  }));
  const std::string settings_before = read_file(workspace::workspace_settings_path(root()));
  tamper([](auto&) {}, [](auto& payload, const auto&) {
    // Puts a new key first and a blank one last, with the uploaded OpenAI key between them. Taken
    // in this order, the restore creates one secret and overwrites another before the blank key
    // fails, so the rollback has both kinds of change to undo.
    payload.secrets.insert(payload.secrets.begin(),
                           sync::SecretBackupEntry{"provider.gemini.api_key", "gemini", "p", "sk-g"});
    payload.secrets.push_back(sync::SecretBackupEntry{" ", std::nullopt, "p", "v"});
  });

  EXPECT_EQ(call_error("restore_webdav_snapshot", JsonValue::object()), "secret key is required");
  EXPECT_EQ(shell.restarts(), 0);
  // The backup outlives the rollback. Finding it also proves that the failure happened after the
  // restore had begun its work and not in the checks before.
  EXPECT_TRUE(has_backup(root()));
  EXPECT_EQ(documents(), 2);
  EXPECT_EQ(read_file(workspace::workspace_settings_path(root())), settings_before);
  EXPECT_EQ(read_secret("provider.openai.api_key"), "sk-local");
  // This key had no value before the restore, so undoing means deleting it; an empty string left
  // in its place would fail here.
  EXPECT_EQ(read_secret("provider.gemini.api_key"), std::nullopt);
}

// A connection held open keeps the restore waiting; the rows it leaves in the -wal (closed
// without a checkpoint, as after a crash) must not reach the restored database.
TEST_F(SnapshotRestoreTest, ReplacesTheDatabaseWithItsWalAndShmOnceConnectionsClose) {
  if (!start()) return;
  configure("/dav", "R");
  const std::string uploaded_id =
      call_ok("create_document", JsonValue{{"input", JsonValue::object()}})["id"];
  call_ok("upload_webdav_snapshot", JsonValue::object());

  auto held = open_database();
  // Closing the last connection normally copies the -wal into the database and deletes it. This
  // setting turns that off, so the three rows inserted next are still in the -wal when `held` is
  // closed.
  ASSERT_EQ(sqlite3_db_config(held.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr), SQLITE_OK);
  for (int i = 0; i < 3; ++i) call_ok("create_document", JsonValue{{"input", JsonValue::object()}});
  const fs::path database = root() / "tessmire.db";
  ASSERT_GT(fs::file_size(database.native() + "-wal"), 0u);
  ASSERT_TRUE(fs::exists(database.native() + "-shm"));

  // The restore blocks while `held` is open, so it runs on a thread of its own and leaves this one
  // free to close the connection.
  auto restore = std::async(std::launch::async, [&] {
    return call("restore_webdav_snapshot", JsonValue::object());
  });
  // Still waiting after half a second is the expected result; a restore that finished by now would
  // have swapped the file under a live connection.
  EXPECT_EQ(restore.wait_for(std::chrono::milliseconds(500)), std::future_status::timeout)
      << "the restore replaced the database under an open connection";
  // Assigning an empty handle closes the connection, which is what the waiting restore needs to go
  // on.
  held = {};
  ASSERT_TRUE(fs::exists(database.native() + "-wal")) << "the stale -wal is the point";
  const auto restored = restore.get();
  EXPECT_EQ(shell.restarts(), 1) << (restored ? "" : restored.error());

  EXPECT_EQ(count("SELECT COUNT(*) FROM documents"), 1);
  // One row alone could also be a local one; its id shows that it is the uploaded document. Stale
  // -wal pages applied to the new file could change the rows or damage it, hence the integrity
  // check that follows.
  EXPECT_EQ(count("SELECT COUNT(*) FROM documents WHERE id = '" + uploaded_id + "'"), 1);
  auto connection = open_database();
  EXPECT_EQ(storage::query_optional_text(connection.get(), "PRAGMA integrity_check").value(),
            std::optional<std::string>("ok"));
}

// The restored settings keep what this machine changed while the restore ran (its platform
// address), written into the settings as they are then rather than a copy read earlier.
TEST_F(SnapshotRestoreTest, SettingsWriteDoesNotUndoAConcurrentSettingsChange) {
  if (!start()) return;
  configure("/dav", "R");
  ASSERT_TRUE(workspace::modify_workspace_settings(root(), [](auto& document) {
    document.theme = "dark";
    return Status{};
  }));
  call_ok("upload_webdav_snapshot", JsonValue::object());
  ASSERT_TRUE(workspace::modify_workspace_settings(root(), [](auto& document) {
    document.theme = "light";
    return Status{};
  }));

  // Empties the log of the upload's requests, so the entry awaited below comes from the restore.
  server->clear_access_log();
  // Starts as a failure so that a value is there before the thread assigns one. The thread writes
  // it by reference, so it may be read here only after join().
  Result<std::string> restored = failure(std::string("not run"));
  std::thread restore([&] { restored = call("restore_webdav_snapshot", JsonValue::object()); });
  server->access_log(1);  // the download: the restore has read the settings
  // Held in an optional so that the writer can be ended at a chosen moment. That has to come
  // before join(): if the restore is waiting for this writer, joining first would never return.
  // The 300 ms give the restore time to reach its own settings write meanwhile.
  std::optional<SettingsWriterInside> other;
  other.emplace(root(), [](auto& document) { document.platform.base_url = "https://changed.example"; });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  other.reset();
  restore.join();
  EXPECT_EQ(shell.restarts(), 1) << (restored ? "" : restored.error());
  const auto stored = workspace::load_workspace_settings(root()).value();
  // "dark" comes from the snapshot and replaces the local "light", while the address comes from
  // the writer that overlapped the restore. Writing back settings read before the download would
  // lose that address.
  EXPECT_EQ(stored.theme, "dark");
  EXPECT_EQ(stored.platform.base_url, "https://changed.example");
  EXPECT_TRUE(stored.sync.webdav.last_restore_at_epoch_ms.has_value());
}

// Returns what lies between the first `from` and the next `to`: for "a[b]c" with "[" and "]",
// start is 1 and end is 3, so one character, "b", is taken from index 2. Without `from` the result
// is empty. Without `to` the length wraps to a huge number, which substr cuts to the rest of the
// text.
std::string between(const std::string& text, const std::string& from, const std::string& to) {
  const auto start = text.find(from);
  if (start == std::string::npos) return "";
  const auto end = text.find(to, start + from.size());
  return text.substr(start + from.size(), end - start - from.size());
}

// The genuine snapshot moves rows, settings and secrets into another workspace with a keyring
// of its own, which keeps its device key, its platform address and its other secrets.
TEST_F(SnapshotRestoreTest, RestoresIntoAnotherWorkspaceWithItsOwnKeyring) {
  if (!start()) return;
  configure("/dav", "R");
  write_secret("provider.openai.api_key", "sk-from-a");
  // Stored straight into the keyring and different from B's value below, so a device key carried
  // over by the snapshot would show up as "a-device" at the end.
  ASSERT_EQ(run_shell("printf a-device | secret-tool store --label=d target "
                      "Quorvane/platform.device.private_key")
                .status,
            0);
  const std::string document_id =
      call_ok("create_document", JsonValue{{"input", JsonValue::object()}})["id"];
  ASSERT_TRUE(workspace::modify_workspace_settings(root(), [](auto& document) {
    document.theme = "dark";
    document.platform.base_url = "https://a.example";
    return Status{};
  }));
  call_ok("upload_webdav_snapshot", JsonValue::object());

  ScopedDataHome scratch;  // only a folder here: B's commands run in processes of their own
  const fs::path b_home = scratch.folder() / "b";
  // Has to be the folder that B's processes derive from their data home, because this process
  // reads and edits B's files there directly.
  const fs::path b_root = b_home / "data" / "com.quorvane.desktop" / "workspace";
  // Builds a command line for B and does not run it. A blank sealing password undoes one set
  // earlier: the last run below passes " " after "another" had been set, and then opens the
  // snapshot with the WebDAV password again.
  auto settings = [&](const std::string& password, const std::string& sealing) {
    JsonValue input{{"serverUrl", server->url("/dav")}, {"username", ApacheWebdav::kUser},
                    {"remotePath", "R"}, {"syncMode", "manual"}, {"autoSyncIntervalMinutes", 60},
                    {"password", password}, {"sealingPassword", sealing}};
    return qv_invoke("update_webdav_sync_settings", write_compact_json(JsonValue{{"input", input}}));
  };
  // This first run creates B's workspace, so it has to come before the settings are edited below.
  // It also gives B a document that the restore must replace and a secret that it must keep.
  const auto prepared = run_in_own_keyring(
      b_home, "printf b-device | secret-tool store --label=d target "
              "Quorvane/platform.device.private_key && " +
                  qv_invoke("write_secret_value",
                            R"({"input":{"key":"provider.anthropic.api_key","value":"sk-b-own"}})") +
                  " && " + qv_invoke("create_document", R"({"input":{}})"));
  ASSERT_EQ(prepared.status, 0) << prepared.output;
  ASSERT_TRUE(workspace::modify_workspace_settings(b_root, [](auto& document) {
    document.platform.base_url = "https://b.example";
    return Status{};
  }));
  const std::string b_documents_before = read_file(b_root / "tessmire.db");

  // Printing the exit status makes it visible in the output and lets the commands chained after it
  // run: a completed restore exits with 3, which would stop a plain && chain.
  const std::string restore = qv_invoke("restore_webdav_snapshot", "{}") + "; echo \"rc=$?\"";
  const auto wrong_server_password = run_in_own_keyring(b_home, settings("wrong", " ") + " >/dev/null && " + restore);
  EXPECT_NE(wrong_server_password.output.find(
                "download WebDAV snapshot failed with HTTP 401 Unauthorized; no older snapshot "
                "could stand in for it: list WebDAV collection failed with HTTP 401 "
                "Unauthorized\nrc=1"),
            std::string::npos)
      << wrong_server_password.output;
  // The server password is right here, so the download works and the failure comes from opening
  // the sealed secrets, before B is changed.
  const auto other_seal = run_in_own_keyring(
      b_home, settings(ApacheWebdav::kPassword, "another") + " >/dev/null && " + restore);
  EXPECT_NE(other_seal.output.find(
                "backup password is incorrect or the secret payload is corrupted\nrc=1"),
            std::string::npos)
      << other_seal.output;
  EXPECT_FALSE(has_backup(b_root));
  EXPECT_EQ(workspace::load_workspace_settings(b_root).value().theme, "system");

  // The '#' parts the document list from the secrets, which are printed in a fixed order. One
  // search can then check the restored key, B's own key and B's device key together.
  const auto genuine = run_in_own_keyring(
      b_home, settings(ApacheWebdav::kPassword, " ") + " >/dev/null && " + restore + " && " +
                  qv_invoke("list_documents", "{}") + " && echo '#' && " +
                  qv_invoke("read_secret_value", R"({"key":"provider.openai.api_key"})") + " && " +
                  qv_invoke("read_secret_value", R"({"key":"provider.anthropic.api_key"})") +
                  " && secret-tool lookup target Quorvane/platform.device.private_key");
  // 3 is the status of a restore that ran to its end; the two refused runs above gave 1.
  EXPECT_NE(genuine.output.find("rc=3"), std::string::npos) << genuine.output;
  const std::string listed = between(genuine.output, "rc=3\n", "#");
  EXPECT_NE(listed.find(document_id), std::string::npos) << listed;
  EXPECT_EQ(parse_json_text(listed).value().size(), 1u) << "B's own rows are replaced";
  EXPECT_NE(genuine.output.find("#\n\"sk-from-a\"\n\"sk-b-own\"\nb-device"), std::string::npos)
      << genuine.output;

  const auto restored = workspace::load_workspace_settings(b_root).value();
  EXPECT_EQ(restored.theme, "dark");
  EXPECT_EQ(restored.platform.base_url, "https://b.example");
  EXPECT_TRUE(restored.sync.webdav.last_restore_at_epoch_ms.has_value());
  EXPECT_EQ(restored.sync.webdav.remote_path, "R");
  ASSERT_TRUE(has_backup(b_root));
  // The backup has to hold the three parts a restore replaces: a database with a real SQLite
  // header, the settings and the secrets manifest.
  for (const auto& entry : fs::directory_iterator(b_root / "backups")) {
    if (!entry.path().filename().string().starts_with("pre-webdav-restore-")) continue;
    EXPECT_TRUE(read_file(entry.path() / "tessmire.db").starts_with("SQLite format 3"));
    EXPECT_TRUE(fs::exists(entry.path() / "settings" / "workspace-settings.json"));
    EXPECT_TRUE(fs::exists(entry.path() / "secrets" / "secrets-manifest.json"));
  }
  EXPECT_NE(b_documents_before, read_file(b_root / "tessmire.db"));
}

// A snapshot larger than the cap is refused while it streams in, and nothing of it stays; so is a
// restore while another operation holds the workspace.
TEST_F(SnapshotRestoreTest, RefusesAnOversizedSnapshotAndABusyWorkspaceBeforeAnyChange) {
  if (!start()) return;
  configure("/dav", "R");
  call_ok("create_document", JsonValue{{"input", JsonValue::object()}});
  call_ok("upload_webdav_snapshot", JsonValue::object());
  call_ok("create_document", JsonValue{{"input", JsonValue::object()}});
  const std::uint64_t size = fs::file_size(latest());

  // Calls the restore directly instead of through the command, so that the client's limit can be
  // set. One byte below the file's size is refused here and the exact size is accepted at the end,
  // which pins the limit as inclusive.
  sync::WebdavClient capped;
  capped.max_snapshot_bytes = size - 1;
  const Status refused = sync::restore_webdav_snapshot(app, capped);
  ASSERT_FALSE(refused);
  // The numbered copy beside latest.json is as large: the fallback fails the same way.
  const std::string too_large = "WebDAV snapshot is larger than " + std::to_string(size - 1) +
                                " bytes, the most a restore accepts";
  const std::string numbered =
      call_ok("get_webdav_sync_status", JsonValue::object())["lastSnapshotName"];
  EXPECT_EQ(refused.error(), too_large +
                                 "; no older snapshot could stand in for it: 1 tried, the last " +
                                 numbered + ": " + too_large);
  EXPECT_FALSE(fs::exists(root() / "webdav-restore"));
  EXPECT_FALSE(has_backup(root()));
  EXPECT_EQ(documents(), 2);

  {
    // The lock is held for this block only. Its release at the closing brace is needed before the
    // last restore, which would otherwise be turned away as busy as well.
    const auto held = workspace::take_workspace_lock(root());
    ASSERT_TRUE(held) << held.error();
    EXPECT_EQ(call_error("restore_webdav_snapshot", JsonValue::object()),
              workspace::kWorkspaceBusyMessage);
    EXPECT_EQ(documents(), 2);
  }
  sync::WebdavClient exact;
  exact.max_snapshot_bytes = size;
  EXPECT_TRUE(sync::restore_webdav_snapshot(app, exact));
  EXPECT_EQ(documents(), 1);
}

// latest.json is overwritten by every upload; when a broken upload left it unreadable the
// newest numbered snapshot that passes every check is restored instead.
TEST_F(SnapshotRestoreTest, AnUnreadableLatestFallsBackToTheNewestNumberedSnapshotThatVerifies) {
  // The snapshots are told apart by their document counts: `oldest` holds 0, `first` 1, `second` 2
  // and `third` 3, while the workspace ends up with 4. A count of 2 after a restore therefore
  // means that `second` was used.
  if (!start()) return;
  configure("/dav", "R");
  const std::string oldest = call_ok("upload_webdav_snapshot", JsonValue::object())["snapshotName"];
  call_ok("create_document", JsonValue{{"input", JsonValue::object()}});
  const std::string first = call_ok("upload_webdav_snapshot", JsonValue::object())["snapshotName"];
  call_ok("create_document", JsonValue{{"input", JsonValue::object()}});
  const std::string second = call_ok("upload_webdav_snapshot", JsonValue::object())["snapshotName"];
  call_ok("create_document", JsonValue{{"input", JsonValue::object()}});
  const std::string third = call_ok("upload_webdav_snapshot", JsonValue::object())["snapshotName"];
  call_ok("create_document", JsonValue{{"input", JsonValue::object()}});

  const std::string whole = read_file(latest());
  // Half of the JSON cannot be parsed, which makes latest.json unreadable and not merely altered;
  // that is the kind of damage the fallback covers.
  write_file(latest(), whole.substr(0, whole.size() / 2));
  // The newest numbered one is broken too (its database altered): the one before it is used.
  write_file(latest().parent_path() / third,
             std::string(whole).replace(whole.find("\"bytesBase64\": \"") + 20, 4, "AAAA"));
  // The search text is 16 characters long, so an offset of 20 skips the first four Base64
  // characters and replaces the next four, turning bytes 3 to 5 of the database into zeros. The
  // JSON still parses, so a later check has to reject it. The comparison rules out that those
  // characters were "AAAA" already.
  ASSERT_NE(read_file(latest().parent_path() / third), whole);
  testing::internal::CaptureStderr();
  const auto restored = call("restore_webdav_snapshot", JsonValue::object());
  const std::string said = testing::internal::GetCapturedStderr();
  ASSERT_EQ(shell.restarts(), 1) << (restored ? "" : restored.error());
  EXPECT_EQ(documents(), 2);
  EXPECT_NE(said.find("latest.json is unreadable (failed to parse WebDAV snapshot: "),
            std::string::npos)
      << said;
  EXPECT_NE(said.find("restoring " + second + ", the newest snapshot that verifies"),
            std::string::npos)
      << said;

  // A latest.json that cannot be downloaded at all is stood in for as well.
  fs::remove(latest());
  // `third` is still damaged, so `second` stands in again, this time for a file that is missing
  // instead of unreadable.
  ASSERT_TRUE(sync::restore_webdav_snapshot(app, sync::WebdavClient{}));
  EXPECT_EQ(documents(), 2);

  // Without any numbered snapshot that verifies, the failure names latest.json's and the last
  // one tried, of only the few newest: the oldest is never fetched.
  write_file(latest(), "{");
  for (const auto& entry : fs::directory_iterator(latest().parent_path())) {
    write_file(entry.path(), "{");
  }
  server->clear_access_log();
  const std::string message = call_error("restore_webdav_snapshot", JsonValue::object());
  EXPECT_TRUE(message.starts_with("failed to parse WebDAV snapshot: ")) << message;
  // Going from newest to oldest, `third`, `second` and `first` are tried, so naming `first` as the
  // last one fixes the limit at three and leaves `oldest` out.
  EXPECT_NE(message.find("; no older snapshot could stand in for it: " +
                         std::to_string(sync::kRestoreFallbackTries) + " tried, the last " +
                         first + ": failed to parse WebDAV snapshot: "),
            std::string::npos)
      << message;
  // The listing, latest.json read twice (its tail first, for the salt) and the numbered ones.
  std::vector<std::string> fetched;
  // With three tries this asks for 3 + 3 = 6 requests. The filter keeps the downloads of numbered
  // snapshots and drops the listing and the two reads of latest.json.
  for (const auto& line : server->access_log(3 + sync::kRestoreFallbackTries)) {
    if (line.method == "GET" && line.target.starts_with("/dav/R/quorvane-snapshot-")) {
      fetched.push_back(line.target);
    }
  }
  EXPECT_EQ(fetched.size(), sync::kRestoreFallbackTries) << testing::PrintToString(fetched);
  EXPECT_EQ(std::count(fetched.begin(), fetched.end(), "/dav/R/" + oldest), 0);
  EXPECT_EQ(documents(), 2);
}

// The file calls of a run as strace saw them, in order: each flush with the path its descriptor
// was opened on, and each rename.
struct FileCalls {
  struct Call {
    std::string kind;  // "fsync" or "rename"
    std::string path;  // what was flushed, or the rename's source
    std::string target;
  };
  std::vector<Call> calls;

  // Turns the trace into calls that can be compared by path. For example, an openat of
  // "/w/incoming.db" that returns 7, followed by fsync(7) = 0, becomes an "fsync" of
  // "/w/incoming.db".
  static FileCalls parse(const std::string& log) {
    // The patterns accept successful calls only: a failed openat ends in an error text after -1,
    // not in a number, and the other two must return 0. Searching within the line skips the
    // process id that strace puts in front.
    static const std::regex opened(R"re(openat\(AT_FDCWD, "([^"]+)".* = (\d+)$)re");
    static const std::regex flushed(R"re(fsync\((\d+)\) += 0$)re");
    static const std::regex renamed(R"re(rename\("([^"]+)", "([^"]+)"\) += 0$)re");
    FileCalls parsed;
    // Maps a descriptor to the path it was last opened on. Numbers are reused after a close, so a
    // later open overwrites the entry, and lines have to be read in order. A flush of a descriptor
    // with no recorded open gets an empty path.
    std::map<std::string, std::string> open_paths;
    std::istringstream lines(log);
    std::string line;
    std::smatch match;
    while (std::getline(lines, line)) {
      if (std::regex_search(line, match, opened)) {
        open_paths[match[2]] = match[1];
      } else if (std::regex_search(line, match, flushed)) {
        parsed.calls.push_back({"fsync", open_paths[match[1]], ""});
      } else if (std::regex_search(line, match, renamed)) {
        parsed.calls.push_back({"rename", match[1], match[2]});
      }
    }
    return parsed;
  }

  // The index of the first call that matches, or -1.
  long find(const std::function<bool(const Call&)>& matches, long from = 0) const {
    // Starting at `from` lets a caller demand that a call comes after another one, instead of
    // finding an earlier call of the same kind.
    for (long i = from; i < static_cast<long>(calls.size()); ++i) {
      if (matches(calls[static_cast<std::size_t>(i)])) return i;
    }
    return -1;
  }
};

// The staged database and the backup are on disk before anything depends on them: the staged
// file is flushed before it is renamed into place and the folder after, and the backup's
// database before the journal that names it is written.
TEST_F(SnapshotRestoreTest, FlushesTheStagedDatabaseAndTheBackupBeforeAnythingReliesOnThem) {
  if (!start()) return;
  configure("/dav", "R");
  call_ok("create_document", JsonValue{{"input", JsonValue::object()}});
  call_ok("upload_webdav_snapshot", JsonValue::object());
  const fs::path log = home.folder() / "strace.txt";
  // Runs the restore as a process of its own so that strace can wrap it; -f follows its threads
  // and children, whose file calls count too.
  const auto restored = run_qv_invoke(
      {"restore_webdav_snapshot", "{}"},
      "strace -f -qq -e trace=openat,fsync,rename -o '" + log.string() + "'");
  ASSERT_EQ(restored.status, 3) << restored.err;
  const FileCalls seen = FileCalls::parse(read_file(log));
  const std::string live = (root() / "tessmire.db").string();

  // Finds the staged file by where it is renamed to, then takes its full path from that call, so
  // the flush looked up next is known to be of the same file.
  const long swapped = seen.find([&](const auto& call) {
    return call.kind == "rename" && call.target == live && call.path.ends_with("/incoming.db");
  });
  ASSERT_GE(swapped, 0) << "no rename of the staged database into place";
  const std::string staged = seen.calls[static_cast<std::size_t>(swapped)].path;
  const long staged_flushed = seen.find([&](const auto& call) {
    return call.kind == "fsync" && call.path == staged;
  });
  // Needed beside the order check below: a missing flush gives -1, which is less than `swapped`
  // and would pass that check by itself.
  EXPECT_GE(staged_flushed, 0) << "the staged database was never flushed";
  EXPECT_LT(staged_flushed, swapped);
  // A rename is durable once its folder is flushed, so the search begins after the swap; a flush
  // of the folder before it would prove nothing.
  EXPECT_GE(seen.find([&](const auto& call) {
              return call.kind == "fsync" && call.path == root().string();
            }, swapped + 1),
            0)
      << "the workspace folder was not flushed after the swap";

  // The journal takes effect under its final name through this rename, so this is the moment by
  // which the backup it relies on must be on disk.
  const long journal = seen.find([&](const auto& call) {
    return call.kind == "rename" && call.target.ends_with("/webdav-restore/journal.json");
  });
  ASSERT_GE(journal, 0);
  const long backup_flushed = seen.find([&](const auto& call) {
    return call.kind == "fsync" && call.path.find("/backups/pre-webdav-restore-") != std::string::npos &&
           call.path.ends_with("/tessmire.db");
  });
  // As with the staged file, -1 would pass the order check that follows, so the flush has to be
  // found first.
  EXPECT_GE(backup_flushed, 0) << "the backup's database was never flushed";
  EXPECT_LT(backup_flushed, journal);
}

}  // namespace
}  // namespace qv::test
