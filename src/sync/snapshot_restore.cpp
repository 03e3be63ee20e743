#include "sync/snapshot_restore.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <future>
#include <memory>
#include <optional>

#include "platform/paths.h"
#include "storage/consistent_copy.h"
#include "storage/database_replacement.h"
#include "storage/sqlite.h"
#include "storage/storage_snapshot.h"
#include "storage/workspace_database_gate.h"
#include "support/atomic_write.h"
#include "support/clock.h"
#include "support/directories.h"
#include "support/ids.h"
#include "support/unicode_trim.h"
#include "sync/base64.h"
#include "sync/restore_journal.h"
#include "sync/snapshot_file_split.h"
#include "sync/snapshot_upload.h"
#include "sync/sync_messages.h"
#include "workspace/settings_store.h"
#include "workspace/vault_files.h"
#include "workspace/vault_inventory.h"
#include "workspace/vault_keys.h"
#include "workspace/vault_read.h"
#include "workspace/vault_write.h"
#include "workspace/workspace_lock.h"

namespace qv::sync {
namespace {

namespace fs = std::filesystem;

bool path_exists(const fs::path& path) {
  struct stat metadata {};
  return ::stat(path.c_str(), &metadata) == 0;
}

std::string error_text(const std::error_code& error) { return error.message(); }

std::atomic<RestoreStepHook> step_hook{nullptr};

void step_done(std::string_view step) {
  if (const RestoreStepHook hook = step_hook.load()) hook(step);
}

// The mapped pages count as the process's memory while the check runs, so the mapping covers
// the first part of a large database only: the restore's memory stays bounded whatever its size.
constexpr std::uint64_t kIntegrityCheckMappedBytes = 32 << 20;

Status check_database_integrity(const fs::path& file) {
  auto connection = storage::open_sqlite(file.native(), SQLITE_OPEN_READONLY);
  if (!connection) {
    return failure(fill_message(kOpenSnapshotDatabaseFailed, "cause", connection.error()));
  }
  // The check visits every page once: read through a mapping of the file, it takes a fraction
  // of the time that a read and a copy of each page take. The staged file is the restore's own,
  // under the workspace lock, so nothing truncates it under the mapping. The pages past the
  // mapping are read as usual, and so is every page where the mapping cannot be made; a file
  // that is no database fails the check itself.
  static_cast<void>(storage::execute_batch(
      connection->get(), "PRAGMA mmap_size=" + std::to_string(kIntegrityCheckMappedBytes)));
  auto verdict = storage::query_optional_text(connection->get(), "PRAGMA integrity_check(1)");
  if (!verdict) return failure(fill_message(kSnapshotIntegrityFailed, "cause", verdict.error()));
  if (*verdict != std::optional<std::string>("ok")) {
    return failure(fill_message(kSnapshotIntegrityFailed, "cause", verdict->value_or("")));
  }
  return {};
}

// The staged database's integrity check, run on the blocking pool while the secrets are opened;
// waited for when it goes, as the next download is written into the same file.
class StagedDatabaseCheck {
 public:
  StagedDatabaseCheck(support::AsyncRuntime& runtime, const fs::path& staged)
      : verdict_(runtime.start_blocking([staged] { return check_database_integrity(staged); })) {}
  StagedDatabaseCheck(const StagedDatabaseCheck&) = delete;
  StagedDatabaseCheck& operator=(const StagedDatabaseCheck&) = delete;
  ~StagedDatabaseCheck() {
    if (verdict_.valid()) verdict_.wait();
  }
  Status verdict() { return verdict_.get(); }

 private:
  std::future<Status> verdict_;
};

// The snapshot after every check that needs no change on disk but the integrity check of its
// database, which is decoded into the staged file of the operation folder and still checked.
struct CheckedSnapshot {
  WebdavSnapshotEnvelope envelope;
  SecretBackupPayload secrets;
  std::unique_ptr<StagedDatabaseCheck> staged_check;
};

// The file split as it arrives rather than collected in memory or written out first, and refused
// once it passes the client's cap: its database decoded into the staged file, the rest kept as
// text.
Result<SplitSnapshot> download_snapshot(const WebdavClient& client,
                                        const WebdavConnectionConfig& config, const fs::path& root,
                                        std::string_view file_name) {
  const fs::path staged = restore_staged_database_path(root);
  QV_TRY_STATUS(create_storage_directory(staged.parent_path()));
  const auto splitter = QV_TRY(SnapshotSplitter::into(staged));
  http::Request get =
      webdav_request(client, config, WebdavRequestKind::get, webdav_file_url(config, file_name));
  get.on_body_chunk = [&](std::string_view chunk) { return splitter->add(chunk); };
  auto response = http::exchange(get);
  if (!response && response.error().body_too_large) {
    return failure(
        fill_message(kSnapshotTooLarge, "limit", std::to_string(client.max_snapshot_bytes)));
  }
  if (!response) {
    if (const auto refused = refusal_before_break(response.error())) {
      return failure(check_http_status(*refused, kDownloadSnapshotStatus).error());
    }
    return failure(fill_message(kDownloadSnapshotFailed, "cause",
                                without_userinfo_of(std::move(response.error().text), get.url)));
  }
  QV_TRY_STATUS(check_http_status(response->status, kDownloadSnapshotStatus));
  auto split = splitter->finish();
  if (!split) return failure(fill_message(kReadSnapshotBodyFailed, "cause", split.error()));
  return std::move(*split);
}

// Every check that needs no change on disk: schema, the sealed secrets opened, and the digests
// they carry compared with the database and the settings; the staged database's integrity
// check starts first and runs beside them (the key derivation takes a while).
Result<CheckedSnapshot> check_snapshot(support::AsyncRuntime& runtime, const fs::path& root,
                                       WebdavSnapshotEnvelope parsed, const SplitSnapshot& split,
                                       std::string_view password,
                                       const KeyDerivedAhead* ahead = nullptr) {
  CheckedSnapshot snapshot;
  snapshot.staged_check =
      std::make_unique<StagedDatabaseCheck>(runtime, restore_staged_database_path(root));
  snapshot.envelope = std::move(parsed);
  const auto& envelope = snapshot.envelope;
  if (envelope.schema_version != 1) {
    return failure(
        fill_message(kUnsupportedSchema, "version", std::to_string(envelope.schema_version)));
  }
  snapshot.secrets = QV_TRY(open_secret_backup(envelope.encrypted_secrets, password, ahead));

  // The sealed digests are what make the unsealed parts of the file trustworthy: a file
  // without them, or whose parts differ from them, is refused before anything changes.
  const auto& sealed = snapshot.secrets;
  if (!sealed.database_sha256 || !sealed.settings_sha256) {
    return failure(std::string(kSnapshotNotAuthenticated));
  }
  if (envelope.database.file_name != kSnapshotDatabaseFileName ||
      envelope.database.encoding != kSnapshotDatabaseEncoding) {
    return failure(std::string(kIncompatibleDatabasePayload));
  }
  if (split.decode_failure) {
    return failure(fill_message(kDecodeDatabaseFailed, "cause", *split.decode_failure));
  }
  if (split.database_sha256 != *sealed.database_sha256) {
    return failure(std::string(kDatabaseDigestMismatch));
  }
  if (sha256_hex(settings_digest_text(envelope.workspace_settings)) != *sealed.settings_sha256) {
    return failure(std::string(kSettingsDigestMismatch));
  }
  return snapshot;
}

Result<WebdavSnapshotEnvelope> parse_snapshot_text(std::string text) {
  auto envelope = parse_webdav_snapshot_envelope(text);
  if (!envelope) return failure(fill_message(kParseSnapshotFailed, "cause", envelope.error()));
  return std::move(*envelope);
}

// The numbered snapshots of the folder, newest first.
Result<std::vector<std::string>> numbered_snapshots_newest_first(
    const WebdavClient& client, const WebdavConnectionConfig& config) {
  std::vector<std::pair<std::uint64_t, std::string>> numbered;
  constexpr std::string_view prefix = "quorvane-snapshot-";
  constexpr std::string_view suffix = ".json";
  for (std::string& name : QV_TRY(list_webdav_files(client, config))) {
    if (!name.starts_with(prefix) || !name.ends_with(suffix)) continue;
    const std::string_view digits =
        std::string_view(name).substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    if (digits.empty() || digits.size() > 19 ||
        !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; })) {
      continue;
    }
    numbered.emplace_back(std::stoull(std::string(digits)), std::move(name));
  }
  std::ranges::sort(numbered, std::greater{});
  std::vector<std::string> names;
  for (auto& entry : numbered) names.push_back(std::move(entry.second));
  return names;
}

// The salt of the last sealed bundle in a snapshot file's tail, decoded; nothing when the tail
// holds none whole.
std::optional<std::string> salt_in_tail(std::string_view tail) {
  constexpr std::string_view member = "\"saltBase64\": \"";
  const std::size_t at = tail.rfind(member);
  if (at == std::string_view::npos) return std::nullopt;
  const std::size_t start = at + member.size();
  const std::size_t end = tail.find('"', start);
  if (end == std::string_view::npos) return std::nullopt;
  auto salt = decode_base64(tail.substr(start, end - start));
  if (!salt) return std::nullopt;
  return std::move(*salt);
}

// The sealed secrets end the file, so their key derivation, the slow part of the checks and the
// same whatever the snapshot's size, would start only once the whole file is in: the file's last
// bytes, read first with a ranged GET, hold the salt, and the key is derived from it while the
// file arrives. A server that ignores the range, or a tail without a salt, derives nothing ahead;
// the opening uses the key only for the salt it finds in the file.
constexpr std::size_t kSnapshotTailBytes = 16384;

// The sealing password, read from the vault while the snapshot arrives, and the key derived
// from it ahead when there is one.
struct SealingAhead {
  Result<std::string> password;
  std::shared_ptr<const KeyDerivedAhead> key;
};

std::shared_ptr<const KeyDerivedAhead> derive_key_from_tail(const WebdavClient& client,
                                                           const WebdavConnectionConfig& config,
                                                           const std::string& password) {
  http::Request tail = webdav_request(client, config, WebdavRequestKind::get,
                                      webdav_file_url(config, kLatestSnapshotFileName));
  tail.headers.push_back({"Range", "bytes=-" + std::to_string(kSnapshotTailBytes)});
  tail.max_body_bytes = kSnapshotTailBytes;
  const auto answer = http::exchange(tail);
  if (!answer || answer->status != 206) return nullptr;
  auto salt = salt_in_tail(answer->body);
  if (!salt) return nullptr;
  auto ahead = std::make_shared<KeyDerivedAhead>();
  ahead->salt = std::move(*salt);
  if (!derive_snapshot_key(password, ahead->salt, ahead->key)) return nullptr;
  return ahead;
}

std::future<SealingAhead> unseal_ahead(support::AsyncRuntime& runtime, const WebdavClient& client,
                                       const WebdavConnectionConfig& config, const fs::path& root) {
  return runtime.start_blocking([client, config, root]() -> SealingAhead {
    auto password = snapshot_sealing_password(root, config);
    if (!password) return {failure(password.error()), nullptr};
    auto key = derive_key_from_tail(client, config, *password);
    return {std::move(*password), std::move(key)};
  });
}

// One numbered snapshot downloaded and put through every check.
Result<CheckedSnapshot> checked_numbered_snapshot(support::AsyncRuntime& runtime,
                                                  const WebdavClient& client,
                                                  const WebdavConnectionConfig& config,
                                                  const fs::path& root, std::string_view password,
                                                  const std::string& name) {
  auto split = QV_TRY(download_snapshot(client, config, root, name));
  auto parsed = QV_TRY(parse_snapshot_text(std::move(split.envelope_text)));
  return check_snapshot(runtime, root, std::move(parsed), split, password);
}

// latest.json is overwritten in place by every upload; a server that writes a PUT straight into
// the file leaves it broken when an upload breaks off. The numbered snapshots beside it are each
// written once, so the newest of them that passes every check stands in for it; only the few
// newest are tried, as each costs a download and a key derivation.
Result<CheckedSnapshot> newest_numbered_snapshot(support::AsyncRuntime& runtime,
                                                 const WebdavClient& client,
                                                 const WebdavConnectionConfig& config,
                                                 const fs::path& root, std::string_view password,
                                                 const std::string& latest_failure) {
  auto names = numbered_snapshots_newest_first(client, config);
  // The broken latest.json is the cause; a failed listing only says why nothing stood in.
  if (!names) {
    return failure(
        fill_message(kNoStandInListed, {{"latest", latest_failure}, {"cause", names.error()}}));
  }
  if (names->empty()) return failure(fill_message(kNoStandInHeld, "latest", latest_failure));
  const std::size_t tries = std::min(names->size(), kRestoreFallbackTries);
  std::string last_name;
  std::string last_failure;
  for (std::size_t index = 0; index < tries; ++index) {
    const std::string& name = (*names)[index];
    auto checked = checked_numbered_snapshot(runtime, client, config, root, password, name);
    if (!checked) {
      last_name = name;
      last_failure = checked.error();
      continue;
    }
    std::fprintf(stderr,
                 "[webdav-restore] %s is unreadable (%s); restoring %s, the newest snapshot that "
                 "verifies\n",
                 std::string(kLatestSnapshotFileName).c_str(), latest_failure.c_str(),
                 name.c_str());
    std::fflush(stderr);
    return checked;
  }
  return failure(fill_message(kNoStandInVerified, {{"latest", latest_failure},
                                                   {"tries", std::to_string(tries)},
                                                   {"name", last_name},
                                                   {"cause", last_failure}}));
}

Result<CheckedSnapshot> download_checked_snapshot(platform::AppHandle& app,
                                                  const WebdavClient& client,
                                                  const fs::path& root) {
  const WebdavConnectionConfig config = QV_TRY(load_webdav_connection_config(app));
  auto sealing = unseal_ahead(app.runtime, client, config, root);
  // A latest.json that cannot be had is as broken as one that does not parse.
  auto split = download_snapshot(client, config, root, kLatestSnapshotFileName);
  const SealingAhead ahead = sealing.get();
  if (!ahead.password) return failure(ahead.password.error());
  const std::string& password = *ahead.password;
  if (!split) {
    return newest_numbered_snapshot(app.runtime, client, config, root, password, split.error());
  }
  auto parsed = parse_snapshot_text(std::move(split->envelope_text));
  if (!parsed) {
    return newest_numbered_snapshot(app.runtime, client, config, root, password, parsed.error());
  }
  return check_snapshot(app.runtime, root, std::move(*parsed), *split, password, ahead.key.get());
}

// The operation's scratch files go with any failure before its journal is written.
struct ScratchBeforeJournal {
  fs::path folder;
  bool journal_written = false;
  ~ScratchBeforeJournal() {
    std::error_code ignored;
    if (!journal_written) fs::remove_all(folder, ignored);
  }
};

// What the vault held, before the restore, under each key the snapshot brings; an empty value
// for a key it did not hold, which clears the key again.
Result<std::vector<SecretBackupEntry>> read_vault_values_before(
    const fs::path& root, const std::vector<SecretBackupEntry>& entries) {
  const auto inventory = QV_TRY(workspace::build_secret_inventory_snapshot(root));
  std::vector<SecretBackupEntry> before;
  for (const SecretBackupEntry& entry : entries) {
    // Keys the vault refuses are never written, so there is nothing to put back for them.
    if (workspace::is_device_credential_key(entry.key) ||
        support::trim_unicode_whitespace(entry.key).empty()) {
      continue;
    }
    const auto value = QV_TRY(workspace::read_secret(root, entry.key));
    SecretBackupEntry previous{entry.key, std::nullopt,
                               std::string(workspace::kDefaultSecretPurpose), value.value_or("")};
    for (const auto& listed : inventory.entries) {
      if (listed.key != entry.key) continue;
      previous.provider = listed.provider;
      previous.purpose = listed.purpose;
    }
    before.push_back(std::move(previous));
  }
  return before;
}

Status write_backup_entry(const fs::path& root, const SecretBackupEntry& entry) {
  workspace::SecretValueWriteInput request;
  request.key = entry.key;
  request.provider = entry.provider;
  request.purpose = entry.purpose;
  request.value = entry.value;
  QV_TRY(workspace::write_secret(root, request));
  return {};
}

Status replace_workspace(platform::AppHandle& app, const fs::path& root, CheckedSnapshot& snapshot,
                         const fs::path& staged_database) {
  const fs::path database = root / platform::kWorkspaceDatabaseFileName;
  QV_TRY_STATUS(storage::replace_database_files(database, &staged_database));
  step_done("database");
  QV_TRY(workspace::modify_workspace_settings(
      root, [&](workspace::WorkspaceSettingsDocument& doc) -> Status {
        const std::int64_t now = QV_TRY(now_epoch_ms());
        // The server address of the platform belongs to this machine, not to the snapshot.
        std::string base_url = doc.platform.base_url;
        doc = snapshot.envelope.workspace_settings;
        doc.platform.base_url = std::move(base_url);
        doc.sync.webdav.last_restore_at_epoch_ms = static_cast<std::uint64_t>(now);
        return {};
      }));
  step_done("settings");
  // The secrets go to the vault and the credential store while the restored database is opened
  // here (on this thread, which holds the database gate): neither touches the other's files, the
  // store writes in a process of its own, and the journal covers both until the commit.
  auto secrets_written = app.runtime.start_blocking([&root, &entries = snapshot.secrets.secrets] {
    return restore_secrets_from_backup(root, entries, [](std::uint64_t written) {
      step_done("secret-" + std::to_string(written));
    });
  });
  const auto opened = storage::get_storage_snapshot(app);
  const auto written = secrets_written.get();
  if (!written) return failure(written.error());
  if (!opened) return failure(opened.error());
  return {};
}

}  // namespace

void set_restore_step_hook(RestoreStepHook hook) { step_hook.store(hook); }

Status restore_webdav_snapshot(platform::AppHandle& app, const WebdavClient& client) {
  // No upload may seal the workspace while it is being replaced.
  const auto turn = take_webdav_transfer_turn();
  const fs::path root = QV_TRY(platform::resolve_workspace_root());
  // Nor may another process migrate, restore or switch it meanwhile.
  const auto lock = QV_TRY(workspace::take_workspace_lock(root));
  QV_TRY_STATUS(settle_interrupted_restore(root));
  ScratchBeforeJournal scratch{restore_operation_folder(root)};
  CheckedSnapshot snapshot = QV_TRY(download_checked_snapshot(app, client, root));
  // Staged in the operation folder and checked there, so that the replacement itself is only
  // renames and removals.
  const fs::path staged = restore_staged_database_path(root);
  // What the vault holds under the snapshot's keys is read while the staged database's check
  // runs: neither changes anything, and the check takes a while on a large database.
  auto vault_read = app.runtime.start_blocking([&root, &entries = snapshot.secrets.secrets] {
    return read_vault_values_before(root, entries);
  });
  const Status staged_verdict = snapshot.staged_check->verdict();
  const Result<std::vector<SecretBackupEntry>> vault_before = vault_read.get();
  QV_TRY_STATUS(staged_verdict);
  if (!vault_before) return failure(vault_before.error());
  step_done("staged");

  const storage::WorkspaceDatabaseExclusive exclusive;
  // The credential store writes the previous secrets out in a process of its own while the
  // backup's files are written and flushed here.
  auto previous_recorded = app.runtime.start_blocking(
      [&previous = *vault_before] { return record_previous_secrets(previous); });
  const Result<fs::path> backup = create_pre_restore_backup(root);
  const Status recorded = previous_recorded.get();
  if (!backup) return failure(backup.error());
  QV_TRY_STATUS(recorded);
  QV_TRY_STATUS(begin_restore_journal(root, *backup));
  scratch.journal_written = true;
  step_done("journal");
  const Status replaced = replace_workspace(app, root, snapshot, staged);
  if (replaced) return commit_restore_journal(root);
  if (const Status restored = undo_restore_journal(root); !restored) {
    return failure(fill_message(kUndoFailed, {{"cause", replaced.error()},
                                              {"path", backup->native()},
                                              {"undo", restored.error()}}));
  }
  return replaced;
}

Result<fs::path> create_pre_restore_backup(const fs::path& workspace_root) {
  const std::int64_t now = QV_TRY(now_epoch_ms());
  const fs::path folder =
      workspace_root / "backups" / ("pre-webdav-restore-" + std::to_string(now));
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) {
    return failure(fill_message(kCreateRestoreBackupFailed,
                                {{"path", folder.native()}, {"cause", error_text(error)}}));
  }
  if (path_exists(workspace_root / platform::kWorkspaceDatabaseFileName)) {
    // Written straight to its file and flushed there: the undo of a restore reads it back.
    const fs::path copy = folder / platform::kWorkspaceDatabaseFileName;
    std::error_code ignored;
    fs::remove(copy, ignored);
    const storage::WorkspaceDatabaseShare share = storage::share_workspace_database();
    if (auto made = storage::create_consistent_db_snapshot(
            workspace_root / platform::kWorkspaceDatabaseFileName, copy);
        !made) {
      return failure(fill_message(kWriteRestoreBackupFailed, "cause", made.error()));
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
  if (auto flushed = flush_folder_to_disk(folder); !flushed) {
    return failure(
        fill_message(kFlushFileFailed, {{"path", folder.native()}, {"cause", flushed.error()}}));
  }
  return folder;
}

Status copy_dir_recursive(const fs::path& source, const fs::path& target) {
  if (!path_exists(source)) return {};
  std::error_code error;
  fs::create_directories(target, error);
  if (error) {
    return failure(fill_message(kCreateBackupFolderFailed,
                                {{"path", target.native()}, {"cause", error_text(error)}}));
  }
  fs::directory_iterator entries(source, error);
  if (error) {
    return failure(
        fill_message(kReadFolderFailed, {{"path", source.native()}, {"cause", error_text(error)}}));
  }
  for (auto it = fs::begin(entries); it != fs::end(entries); it.increment(error)) {
    if (error) return failure(fill_message(kReadFolderEntryFailed, "cause", error_text(error)));
    const fs::path from = it->path();
    const fs::path to = target / from.filename();
    if (fs::is_directory(from, error)) {
      QV_TRY_STATUS(copy_dir_recursive(from, to));
      continue;
    }
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
    const auto copy_failure = [&](const std::string& cause) {
      return failure(fill_message(
          kCopyFileFailed, {{"from", from.native()}, {"to", to.native()}, {"cause", cause}}));
    };
    if (error) return copy_failure(error_text(error));
    // A backup that the undo of a crashed restore reads must be on disk before it starts.
    if (auto flushed = flush_file_to_disk(to); !flushed) return copy_failure(flushed.error());
  }
  if (error) return failure(fill_message(kReadFolderEntryFailed, "cause", error_text(error)));
  return {};
}

Result<std::uint64_t> restore_secrets_from_backup(
    const fs::path& workspace_root, const std::vector<SecretBackupEntry>& entries,
    const std::function<void(std::uint64_t)>& written) {
  std::uint64_t count = 0;
  for (const SecretBackupEntry& entry : entries) {
    if (workspace::is_device_credential_key(entry.key)) continue;
    QV_TRY_STATUS(write_backup_entry(workspace_root, entry));
    ++count;
    if (written) written(count);
  }
  return count;
}

}  // namespace qv::sync
