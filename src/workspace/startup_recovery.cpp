#include "workspace/startup_recovery.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "storage/consistent_copy.h"
#include "storage/sidecar_files.h"
#include "storage/sqlite.h"
#include "storage/workspace_database.h"
#include "support/atomic_write.h"
#include "support/directories.h"
#include "support/file_text.h"
#include "support/ids.h"
#include "workspace/database_classification.h"
#include "workspace/recovery_sources.h"
#include "workspace/recovery_state.h"
#include "workspace/workspace_bootstrap.h"
#include "workspace/workspace_messages.h"

namespace qv::workspace {
namespace fs = std::filesystem;
namespace {

using Kind = WorkspaceDatabaseKind;

std::atomic<RecoveryStepHook> step_hook{nullptr};

void kill_point(std::string_view step) {
  if (const RecoveryStepHook hook = step_hook.load()) hook(step);
}

struct OperationPaths {
  fs::path database;
  fs::path folder;
  fs::path staged;
  fs::path ready;
  fs::path kept;
  // The failure of this operation, kept here only while the state file could not record it.
  fs::path problem;
};

OperationPaths operation_paths(const fs::path& root, const std::string& operation) {
  const fs::path folder = recovery_folder(root) / operation;
  return {root / "tessmire.db",
          folder,
          folder / "incoming.db",
          folder / "ready",
          folder / "previous" / "tessmire.db",
          folder / "problem"};
}

// Exists as far as its metadata can be read.
bool entry_exists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

// A new or still empty workspace is switched to the former identifier's workspace when that one
// holds the user's data and no pre-migration backup does.
bool automatic_legacy_switch_applies(const fs::path& app_data, const fs::path& root) {
  auto legacy = legacy_bundle_workspace_dir(app_data);
  if (!legacy) return false;
  const Kind current = classify_workspace_database(root / "tessmire.db");
  if (current != Kind::kMissing && current != Kind::kSeedOnly) return false;
  if (classify_workspace_database(*legacy / "tessmire.db") != Kind::kUserData) return false;
  const Kind backup = classify_workspace_database(root / "tessmire.db.before-migrate");
  return backup == Kind::kMissing || backup == Kind::kSeedOnly;
}

Status keep_current_database(const OperationPaths& paths, bool automatic, Kind current) {
  switch (current) {
    case Kind::kMissing:
      return {};
    case Kind::kSeedOnly:
      return storage::create_consistent_db_snapshot(paths.database, paths.kept);
    case Kind::kUserData:
    case Kind::kUnknown:
      if (automatic) return failure(std::string(kWorkspaceOccupied));
      return storage::create_consistent_db_snapshot(paths.database, paths.kept);
    case Kind::kDamaged:
      if (automatic) return failure(std::string(kWorkspaceOccupied));
      return preserve_damaged_database(paths.database, paths.kept);
    case Kind::kUnavailable:
      if (automatic) return failure(std::string(kWorkspaceOccupied));
      return failure(std::string(kCurrentUnreadable));
  }
  return failure(std::string(kWorkspaceOccupied));
}

Status stage_and_keep(const fs::path& app_data, const PendingRecovery& pending,
                      const OperationPaths& paths) {
  const auto source = QV_TRY(find_recovery_source(app_data, pending.source));
  QV_TRY_STATUS(storage::create_consistent_db_snapshot(source, paths.staged));
  kill_point("staged");
  if (!is_openable_kind(classify_workspace_database(paths.staged))) {
    return failure(std::string(kStagedIncompatible));
  }
  const Kind current = classify_workspace_database(paths.database);
  QV_TRY_STATUS(keep_current_database(paths, pending.automatic, current));
  kill_point("kept");
  QV_TRY_STATUS(
      write_file_atomically(paths.ready, current == Kind::kDamaged ? "damaged" : "sqlite"));
  kill_point("ready");
  return {};
}

// The old database must be closed cleanly, with no journal beside it, before it is replaced.
Status settle_current_journal(const fs::path& database) {
  QV_TRY_STATUS(storage::require_regular_database_files(database));
  sqlite3* raw = nullptr;
  const int opened = sqlite3_open_v2(database.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
  storage::SqliteConnection connection(raw);
  if (opened != SQLITE_OK) {
    return failure(raw != nullptr ? storage::db_error_to_string(raw) : sqlite3_errstr(opened));
  }
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, storage::kBusyTimeoutMs);
  auto mode = storage::set_journal_mode_delete(raw);
  if (!mode) return failure(fill_message(kWorkspaceInUse, "cause", mode.error()));
  connection.reset();
  if (*mode != "delete" || storage::any_sidecar_exists(database, storage::kSidecarSuffixes)) {
    return failure(std::string(kJournalOpen));
  }
  return {};
}

Status commit(const OperationPaths& paths) {
  if (!is_openable_kind(classify_workspace_database(paths.staged))) {
    return failure(std::string(kStagedFailedCheck));
  }
  const auto marker = QV_TRY(read_utf8_file(paths.ready));
  if (marker == "damaged") {
    for (std::string_view suffix : storage::kSidecarSuffixes) {
      const fs::path side = storage::sidecar_path(paths.database, suffix);
      if (!entry_exists(side)) continue;
      std::error_code ec;
      fs::remove(side, ec);
      if (ec) return failure(ec.message());
    }
  } else if (entry_exists(paths.database)) {
    QV_TRY_STATUS(settle_current_journal(paths.database));
  } else if (storage::any_sidecar_exists(paths.database, storage::kSidecarSuffixes)) {
    return failure(std::string(kOrphanJournal));
  }
  kill_point("settled");
  if (std::rename(paths.staged.c_str(), paths.database.c_str()) != 0) {
    return failure(fill_message(kCommitSnapshotFailed, "cause", std::strerror(errno)));
  }
  kill_point("renamed");
  return {};
}

Status run_operation(const fs::path& app_data, const PendingRecovery& pending,
                     const OperationPaths& paths) {
  // A failed operation is never run again, even when the state file could not say so.
  if (entry_exists(paths.problem)) {
    auto recorded = read_utf8_file(paths.problem);
    return failure(recorded ? *recorded : recorded.error());
  }
  if (entry_exists(paths.ready)) {
    if (entry_exists(paths.staged)) return commit(paths);
    if (entry_exists(paths.database)) return {};  // the rename happened before an interruption
    return failure(std::string(kCommittedFileMissing));
  }
  if (entry_exists(paths.folder)) {
    std::error_code ec;
    fs::remove_all(paths.folder, ec);
    if (ec) return failure(ec.message());
  }
  QV_TRY_STATUS(stage_and_keep(app_data, pending, paths));
  return commit(paths);
}

// Once a failure is recorded the operation is over, and its copies must not pile up at every
// start. The database being replaced is still in place after any failure, so an automatic
// operation's folder holds nothing it lacks and goes whole. A user's operation that reached its
// marker stays a saved workspace: its kept copy may hold side files the commit deleted. Only its
// staged copy goes, which duplicates the source. Without a marker nothing in the folder is a
// saved workspace.
void discard_failed_operation(const PendingRecovery& pending, const OperationPaths& paths) {
  std::error_code ignored;
  if (pending.automatic || !entry_exists(paths.ready)) {
    fs::remove_all(paths.folder, ignored);
    return;
  }
  fs::remove(paths.staged, ignored);
  fs::remove(paths.problem, ignored);
}

Status copy_and_flush(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
  if (ec) return failure(fill_message(kKeepDamagedFailed, "cause", ec.message()));
  const int fd = ::open(to.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return failure(fill_message(kSyncDamagedFailed, "cause", std::strerror(errno)));
  const int synced = ::fsync(fd);
  const int sync_error = errno;
  ::close(fd);
  if (synced != 0)
    return failure(fill_message(kSyncDamagedFailed, "cause", std::strerror(sync_error)));
  return {};
}

}  // namespace

Status preserve_damaged_database(const fs::path& database, const fs::path& destination) {
  QV_TRY_STATUS(qv::create_directory(destination.parent_path()));
  for (std::string_view suffix : {std::string_view(), std::string_view("-wal"),
                                  std::string_view("-shm"), std::string_view("-journal")}) {
    const fs::path from = storage::sidecar_path(database, suffix);
    std::error_code ec;
    const bool exists = fs::exists(from, ec);
    if (ec) return failure(ec.message());
    if (!exists) continue;
    QV_TRY_STATUS(copy_and_flush(from, storage::sidecar_path(destination, suffix)));
  }
  return {};
}

Status apply_pending_workspace_recovery(const fs::path& app_data) {
  const fs::path root = app_data / "workspace";
  const fs::path folder = recovery_folder(root);
  auto state = QV_TRY(load_recovery_state(folder));

  if (!state.pending) {
    if (state.last_applied || !automatic_legacy_switch_applies(app_data, root)) return {};
    state.pending = PendingRecovery{"legacy", new_uuid_v4(), true};
    QV_TRY_STATUS(save_recovery_state(folder, state));
    kill_point("scheduled");
  }

  const PendingRecovery pending = *state.pending;
  const OperationPaths paths = operation_paths(root, pending.operation);
  auto outcome = run_operation(app_data, pending, paths);
  state.pending.reset();
  if (outcome) {
    state.last_applied = pending.source;
    state.problem.reset();
    return save_recovery_state(folder, state);
  }
  state.problem = outcome.error();
  if (auto saved = save_recovery_state(folder, state); !saved) {
    // The state file still names the operation as pending: its copies stay for the next start,
    // which records this failure from the operation's folder instead of running it again.
    (void)write_file_atomically(paths.problem, outcome.error());
    return failure(
        fill_message(kTwoFailures, {{"first", outcome.error()}, {"second", saved.error()}}));
  }
  discard_failed_operation(pending, paths);
  return outcome;
}

void set_recovery_step_hook(RecoveryStepHook hook) { step_hook.store(hook); }

}  // namespace qv::workspace
