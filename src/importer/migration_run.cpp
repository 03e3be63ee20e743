/*
 * Runs a whole legacy migration: it stages the sources, picks one input of each kind, commits them
 * to the workspace database, and undoes the damage if the commit fails.
 * migrate_staged_legacy_workspace holds the staging folder throughout and passes the report to
 * migrate_chosen_inputs, which selects the inputs for migrate_staged_files. That function reads
 * the rows, backs up the database and the vault files, and only then calls commit_legacy_import.
 * The backup, the vault snapshot and the restore's scratch file share the staging folder, so
 * cleaning it has to spare what is still needed. Once staging is done, failures are reported as a
 * failed execution with a summary, not as an error result.
 */
#include "importer/migration_run.h"

#include <fmt/format.h>

#include <algorithm>
#include <system_error>

#include "importer/import_messages.h"
#include "importer/import_recovery.h"
#include "importer/legacy_reader.h"
#include "importer/migration_audit.h"
#include "importer/migration_steps.h"
#include "importer/staging_run.h"
#include "storage/consistent_copy.h"
#include "storage/database_replacement.h"
#include "storage/sqlite.h"
#include "storage/workspace_database_gate.h"
#include "support/display_path.h"

namespace qv::importer {
namespace {

namespace fs = std::filesystem;

// Entity and dropped counts stay empty and the audit row count is 0, as nothing was kept. The
// warning list is taken as it stands at the call, so a warning has to be added before this to be
// seen.
ImporterMigrationExecution failed_migration_execution(const ImporterDryRunReport& report,
                                                      std::string summary,
                                                      std::optional<std::string> source_database,
                                                      std::optional<std::string> backup,
                                                      const ImportWarnings& warnings) {
  return {report.config.run_id,
          ImporterMigrationState::kFailed,
          std::move(summary),
          std::move(source_database),
          std::move(backup),
          {},
          {},
          static_cast<std::uint32_t>(warnings.size()),
          warnings,
          0};
}

// Returns one entry per vault file even if the file is absent, because absence has to be restored
// too. When disabled the list is empty, which makes both restoring and removing the snapshot do
// nothing.
Result<std::vector<RollbackSnapshotEntry>> snapshot_secrets_for_rollback(
    const fs::path& workspace_root, const fs::path& staging_dir, bool enabled) {
  std::vector<RollbackSnapshotEntry> entries;
  if (!enabled) return entries;
  const fs::path rollback = staging_dir / "rollback";
  const std::pair<const char*, const char*> files[] = {
      {"secrets-manifest.json", "secrets-manifest.backup.json"},
      {"vault-fallback.json", "vault-fallback.backup.json"}};
  for (const auto& [live_name, backup_name] : files) {
    RollbackSnapshotEntry entry{workspace_root / "secrets" / live_name, rollback / backup_name,
                                false};
    std::error_code error;
    // An existing directory is no error here, so the second pass is harmless.
    fs::create_directories(rollback, error);
    if (error) {
      return failure(fill_message(kCreateRollbackDirectoryFailed,
                                  {{"path", rollback.string()}, {"cause", error.message()}}));
    }
    if (metadata_readable(entry.source_path)) {
      fs::copy_file(entry.source_path, entry.backup_path, fs::copy_options::overwrite_existing,
                    error);
      if (error) {
        return failure(
            fill_message(kSnapshotBeforeMigrationFailed, {{"path", entry.source_path.string()},
                                                          {"copy", entry.backup_path.string()},
                                                          {"cause", error.message()}}));
      }
      // Set only after the copy succeeded: true promises restore_secrets_rollback that there is a
      // backup to copy from. False tells it to delete whatever file has appeared at the live path
      // since.
      entry.existed = true;
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

// Used after a successful commit, when a leftover copy must not turn the result into a failure; a
// file that cannot be removed becomes a warning and the loop goes on. Entries without a backup are
// skipped, and the rollback folder itself stays.
void remove_rollback_snapshot(const std::vector<RollbackSnapshotEntry>& entries,
                              ImportWarnings& warnings) {
  for (const RollbackSnapshotEntry& entry : entries) {
    if (!metadata_readable(entry.backup_path)) continue;
    std::error_code error;
    fs::remove(entry.backup_path, error);
    if (error) {
      warnings.push_back(
          fmt::format("migration succeeded but rollback snapshot {} could not be removed: {}",
                      entry.backup_path.string(), error.message()));
    }
  }
}

// One complete file, whatever the database's WAL held: a failed commit must be able to put
// back exactly what was there.
Status back_up_workspace_database(const fs::path& database, const fs::path& backup) {
  const auto failed = [&](std::string_view cause) {
    return failure(
        fill_message(kBackUpDatabaseFailed,
                     {{"path", database.string()}, {"backup", backup.string()}, {"cause", cause}}));
  };
  std::error_code error;
  // A backup left at this path by an earlier attempt goes first, so the snapshot starts without a
  // file there. Removing a file that does not exist is not an error.
  fs::remove(backup, error);
  if (error) return failed(error.message());
  auto copied = storage::create_consistent_db_snapshot(database, backup);
  if (!copied) return failed(copied.error());
  return {};
}

// The backup replaces the database whole, through a flushed copy beside it and one rename: a
// crash meanwhile leaves the failed state or the backup's, never a cut-off file, and the backup
// itself stays until the run has ended.
Status restore_workspace_database(const fs::path& backup, const fs::path& database) {
  // Beside the backup in the run's staging folder, on the workspace's file system.
  const fs::path scratch = backup.parent_path() / "workspace-db-rollback.sqlite";
  // The backup is copied, not moved, so it survives a failed replacement. The live database is
  // touched only after the full copy has been written.
  QV_TRY_STATUS(storage::write_flushed_copy(backup, scratch));
  migration_step_done("rollback-staged");
  return storage::replace_database_files(database, &scratch);
}

// Decides whether a rolled-back database may stay. A file that cannot be opened or queried counts
// as failed, which sends the caller to the backup.
bool database_passes_quick_check(const fs::path& database) {
  auto connection = storage::open_sqlite(database.native(), SQLITE_OPEN_READONLY);
  if (!connection) return false;
  // quick_check gives the single row "ok" for a sound database and otherwise describes a problem;
  // the argument 1 stops it at the first. It skips the comparison of index contents with their
  // tables that makes integrity_check slower.
  auto verdict = storage::query_optional_text(connection->get(), "PRAGMA quick_check(1)");
  return verdict && *verdict == std::optional<std::string>("ok");
}

// After a failed commit everything the run staged goes, except the backup, which is kept so
// that nothing the workspace held can be lost with it, and `also_kept` (the vault files'
// snapshot while a kept record still names it).
Status clean_staging_keeping_backup(const fs::path& staging_dir, const fs::path& backup,
                                    const fs::path& also_kept) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(staging_dir, error)) {
    // Paths are compared by their text, and directory entries are the staging folder plus a name.
    // Both kept paths must therefore be built from the same staging_dir. An empty also_kept
    // matches no entry and so keeps nothing.
    if (entry.path() == backup || entry.path() == also_kept) continue;
    fs::remove_all(entry.path(), error);
    if (error) return failure(error.message());
  }
  // If the folder cannot be opened, the iterator starts at its end and the loop body never runs;
  // the error then surfaces here.
  if (error) return failure(error.message());
  return {};
}

// Builds the report from the rows that were read and the commit's outcome. A backup path is
// present only if the backup could not be deleted.
ImporterMigrationExecution succeeded(const ImporterDryRunReport& report,
                                     const StagedMigrationInput& sqlite_input,
                                     const LegacyImportRows& rows,
                                     const LegacyImportCommitOutcome& outcome,
                                     std::optional<std::string> backup_path,
                                     const ImportWarnings& warnings) {
  std::vector<ImporterEntityCount> imported{
      {"documents", static_cast<std::uint32_t>(rows.documents.size())},
      {"document_sections", static_cast<std::uint32_t>(rows.sections.size())},
      {"ai_chat_sessions", static_cast<std::uint32_t>(rows.chat_sessions.size())},
      {"ai_chat_messages", static_cast<std::uint32_t>(rows.chat_messages.size())},
      {"ai_analysis_records", static_cast<std::uint32_t>(rows.analysis_records.size())}};
  // The five tables are listed even at 0, but window state and secrets only when something was
  // stored. With 2 imported and 1 opaque secret the last entry has count 3.
  if (outcome.window_state_applied) imported.push_back({"workspace_settings.window_state_json", 1});
  const std::uint32_t secrets = outcome.imported_secret_count + outcome.opaque_secret_count;
  if (secrets != 0) imported.push_back({"workspace_secrets", secrets});
  std::string summary = fmt::format(
      "Imported {} documents, {} sections, {} chat sessions, {} chat messages, {} analysis "
      "records, {} window-state payload(s), and {} workspace secret payload(s) into the desktop "
      "workspace.",
      rows.documents.size(), rows.sections.size(), rows.chat_sessions.size(),
      rows.chat_messages.size(), rows.analysis_records.size(), outcome.window_state_applied ? 1 : 0,
      secrets);
  return {report.config.run_id,
          ImporterMigrationState::kSuccess,
          std::move(summary),
          sqlite_input.staged_path,
          std::move(backup_path),
          std::move(imported),
          rows.dropped_counts,
          static_cast<std::uint32_t>(warnings.size()),
          warnings,
          outcome.audit_rows_written};
}

// The staged database is required, while the other two may be absent; the migration then runs
// without that part.
struct ChosenInputs {
  StagedMigrationInput sqlite;
  std::optional<StagedMigrationInput> secure_settings;
  std::optional<StagedMigrationInput> window_state;
};

// Order matters here: read the rows, shut out other connections, back up, commit, then either tidy
// up or restore. Until the commit starts, each failure can simply return, since the workspace has
// not been changed.
ImporterMigrationExecution migrate_staged_files(const ImporterDryRunReport& report,
                                                const ChosenInputs& chosen,
                                                ImportWarnings& warnings,
                                                platform::CredentialStore& store) {
  const std::string& staged_db = chosen.sqlite.staged_path;
  const auto fail = [&](std::string summary, std::optional<std::string> backup = std::nullopt) {
    return failed_migration_execution(report, std::move(summary), staged_db, std::move(backup),
                                      warnings);
  };
  // Reading comes before the exclusive hold and the backup, so unreadable legacy data ends the run
  // without locking the workspace or leaving a backup.
  auto rows = read_staged_legacy_database(
      {fs::path(staged_db),
       chosen.secure_settings ? std::optional(fs::path(chosen.secure_settings->staged_path))
                              : std::nullopt,
       chosen.window_state ? std::optional(fs::path(chosen.window_state->staged_path))
                           : std::nullopt},
      warnings);
  if (!rows) return fail(rows.error());

  const fs::path staging_dir(report.staging.staging_dir);
  const fs::path database(report.config.workspace_database_path);
  const fs::path backup = staging_dir / "workspace-db-backup.sqlite";
  if (auto parent = ensure_import_parent_directory(backup); !parent) return fail(parent.error());

  // No other connection may see the database between the backup and the commit or the restore.
  storage::WorkspaceDatabaseExclusive exclusive;
  if (auto backed_up = back_up_workspace_database(database, backup); !backed_up) {
    return fail(backed_up.error());
  }
  // Vault files are copied only if the legacy rows name a secure settings source, the same
  // condition under which the commit step touches the vault.
  auto snapshot = snapshot_secrets_for_rollback(fs::path(report.config.workspace_root), staging_dir,
                                                rows->secure_settings_source_path.has_value());
  // The database backup exists by now and is not deleted on this path, so the failure names it.
  if (!snapshot) return fail(snapshot.error(), display_path(backup));

  VaultWriteJournal journal;
  bool recorded = false;
  // The callback holds references to the snapshot, the database path and the flag, all local to
  // this function, so the journal must not outlive the call. What it saves joins the journal's
  // entries to the snapshot, which lets a later start undo a run that died midway.
  journal.persist = [&](const std::vector<VaultValueBefore>& entries) {
    // Set before the save and not after it, so that a save that failed is also followed by an
    // attempt to remove the record.
    recorded = true;
    return save_interrupted_import_record(
        store, {report.config.workspace_root, report.config.run_id, database, *snapshot, entries});
  };
  migration_step_done("database-backed-up");
  auto attempt = commit_legacy_import(report, chosen.sqlite, *rows, warnings, journal, store);
  auto& committed = attempt.outcome;
  // The run ends here either way: the record of the values written over is for a dead run only.
  const auto forget_record = [&] {
    // Without a secrets step that saved something there is no record to remove. A failed removal
    // is a warning only, as it does not change how the run ended.
    if (!recorded) return;
    if (auto forgotten =
            forget_interrupted_import_record(fs::path(report.config.workspace_root), store);
        !forgotten) {
      warnings.push_back("the record of the replaced vault values could not be removed: " +
                         forgotten.error());
    }
  };
  if (committed) {
    // A record left behind would make the next start put the old vault values back over the
    // migrated ones. It goes before the snapshot files it names, so that a crash between the two
    // steps does not leave a record pointing at deleted files.
    forget_record();
    std::optional<std::string> kept_backup;
    std::error_code error;
    fs::remove(backup, error);
    if (error) {
      warnings.push_back(
          "migration succeeded but temporary workspace backup could not be removed: " +
          error.message());
      // The result names the backup only when it is still on disk; normally the path stays empty.
      kept_backup = display_path(backup);
    }
    remove_rollback_snapshot(*snapshot, warnings);
    return succeeded(report, chosen.sqlite, *rows, *committed, std::move(kept_backup), warnings);
  }

  std::string summary = "Document migration failed: " + committed.error();
  migration_step_done("commit-failed");
  // The backup goes back only over a database that SQLite could not bring back itself: over a
  // whole one it would wipe what other processes wrote while the run was going.
  if (attempt.rolled_back && database_passes_quick_check(database)) {
    // Both conditions have to hold: SQLite undid the transaction, and the file passes the check. A
    // commit that could not even open the database also reports a rollback, and then the check
    // alone decides whether the file stays.
    warnings.emplace_back(
        "the migration's transaction was rolled back; the workspace database was kept.");
    summary += " The migration's transaction was rolled back.";
  } else if (auto restored = restore_workspace_database(backup, database); restored) {
    warnings.emplace_back("workspace database restored from the pre-import backup.");
    summary += " Workspace database was restored from the backup copy.";
  } else {
    // A failed restore does not end the recovery. The vault steps below still run, and the backup
    // is spared by the cleaning, so the database can still be recovered from it.
    warnings.push_back("workspace database restore failed after migration error: " +
                       restored.error());
    summary += " Workspace database restore from the backup copy also failed.";
  }
  // The vault files go back first and the single values recorded in the journal after them.
  // Neither step depends on whether the database could be restored.
  restore_secrets_rollback(*snapshot, warnings);
  // A value that could not go back is still named only by the record: kept, the next start's
  // recovery puts it back as it would after a crash.
  fs::path kept_for_record;
  // True means the record is no longer needed. With no values written the record was not saved
  // either, and forgetting it does nothing.
  if (restore_vault_values(journal.entries, store, warnings)) {
    forget_record();
  } else {
    // The record refers to the snapshot files by path, so the whole rollback folder has to survive
    // the cleaning together with it.
    kept_for_record = staging_dir / "rollback";
    warnings.emplace_back(
        "the record of the replaced vault values was kept; the next start puts them back.");
  }
  // The backup is always spared, and the rollback folder only if kept_for_record was set above. A
  // failed cleaning adds to the summary but leaves the outcome as it is.
  if (auto cleaned = clean_staging_keeping_backup(staging_dir, backup, kept_for_record); cleaned) {
    warnings.emplace_back("staging directory was cleaned after the failed migration attempt.");
    summary += " Staging artifacts were cleaned.";
  } else {
    warnings.push_back("staging cleanup failed after migration error: " + cleaned.error());
    summary += " Staging cleanup failed.";
  }
  summary += " The pre-import backup was kept at " + display_path(backup) + ".";
  // Called last on purpose of order: the warnings added during the recovery above are then part of
  // the result.
  return fail(std::move(summary), display_path(backup));
}

// Turns selection errors into failed executions, so that a caller gets a report with the warnings
// gathered so far.
ImporterMigrationExecution migrate_chosen_inputs(const ImporterDryRunReport& report,
                                                 platform::CredentialStore& store) {
  ImportWarnings warnings;
  auto sqlite = select_staged_migration_input(report, LegacySourceKind::kSqliteDatabase, warnings);
  // Selection has three outcomes: an error, success without a candidate, and a chosen input. For
  // the database the first two both end the run, each with its own message.
  if (!sqlite)
    return failed_migration_execution(report, sqlite.error(), std::nullopt, std::nullopt, warnings);
  if (!*sqlite) {
    return failed_migration_execution(report, std::string(kNoStagedDatabase), std::nullopt,
                                      std::nullopt, warnings);
  }
  ChosenInputs chosen{**sqlite, std::nullopt, std::nullopt};
  // Each kind is paired with a pointer to its slot in chosen, so one loop fills both. A kind
  // without a candidate leaves its slot empty and the run goes on; only a selection error stops
  // it.
  for (auto [kind, slot] : {std::pair{LegacySourceKind::kSecureSettings, &chosen.secure_settings},
                            std::pair{LegacySourceKind::kWindowState, &chosen.window_state}}) {
    auto input = select_staged_migration_input(report, kind, warnings);
    if (!input) {
      return failed_migration_execution(report, input.error(), chosen.sqlite.staged_path,
                                        std::nullopt, warnings);
    }
    *slot = std::move(*input);
  }
  return migrate_staged_files(report, chosen, warnings, store);
}

}  // namespace

// Puts the vault files back as the entries describe them and adds one warning for each file it
// acted on, whether that worked or not. An error on one file does not stop the next from being
// tried.
void restore_secrets_rollback(const std::vector<RollbackSnapshotEntry>& entries,
                              ImportWarnings& warnings) {
  for (const RollbackSnapshotEntry& entry : entries) {
    std::error_code error;
    if (entry.existed) {
      fs::copy_file(entry.backup_path, entry.source_path, fs::copy_options::overwrite_existing,
                    error);
      warnings.push_back(
          error ? fill_message(kRestoreFromSnapshotFailed, {{"path", entry.source_path.string()},
                                                            {"copy", entry.backup_path.string()},
                                                            {"cause", error.message()}})
                : fmt::format("restored {} from rollback snapshot after migration failure.",
                              entry.source_path.string()));
    } else if (metadata_readable(entry.source_path)) {
      // The file was not there when the snapshot was taken, so going back means deleting it. If it
      // is absent now as well, there is nothing to do and nothing to report.
      fs::remove(entry.source_path, error);
      warnings.push_back(
          error ? fill_message(kRemoveNewFileFailed,
                               {{"path", entry.source_path.string()}, {"cause", error.message()}})
                : fmt::format("removed newly created {} after migration failure.",
                              entry.source_path.string()));
    }
  }
}

// Picks at most one source of the given kind. Having none is a success with an empty optional,
// while a chosen source that is not planned or cannot be read is an error; the next candidate is
// not tried in its place.
Result<std::optional<StagedMigrationInput>> select_staged_migration_input(
    const ImporterDryRunReport& report, LegacySourceKind kind, ImportWarnings& warnings) {
  std::vector<ImporterDiscoveredSource> candidates;
  for (const ImporterDiscoveredSource& source : report.discovery.sources) {
    if (source.exists && source.source_kind == kind) candidates.push_back(source);
  }
  if (candidates.empty()) return std::optional<StagedMigrationInput>();
  // The lowest priority number wins, and the stable sort keeps discovery order among equals.
  // Priorities 2, 1, 1 choose the first source with 1, and the warning speaks of 2 additional
  // candidates.
  std::ranges::stable_sort(candidates, {}, &ImporterDiscoveredSource::priority);
  const ImporterDiscoveredSource& chosen = candidates.front();
  if (candidates.size() > 1) {
    warnings.push_back(fmt::format(
        "multiple {} migration inputs were discovered; using {} (priority {}) and leaving {} "
        "additional candidate(s) untouched.",
        source_kind_variant_name(kind), chosen.id, chosen.priority, candidates.size() - 1));
  }
  // The plan is matched by source id. Secure settings need an entry too, even though their planned
  // path is not the one read below.
  const auto planned =
      std::ranges::find(report.staging.staged_files, chosen.id, &ImporterStagedFilePlan::source_id);
  if (planned == report.staging.staged_files.end()) {
    return failure(fill_message(kStagedSourceNotPlanned, "id", chosen.id));
  }
  // The secure settings are never staged: the run reads the predecessor's own file.
  const fs::path read_from = kind == LegacySourceKind::kSecureSettings
                                 ? fs::path(chosen.path)
                                 : fs::path(planned->staged_path);
  if (!metadata_readable(read_from)) {
    return failure(fill_message(kStagedSourceMissing, {{"kind", source_kind_variant_name(kind)},
                                                       {"path", display_path(read_from)}}));
  }
  // For secure settings staged_path thus holds the path of the original file, so later steps can
  // read from staged_path whatever the kind.
  return std::optional<StagedMigrationInput>(
      StagedMigrationInput{chosen.id, chosen.path, display_path(read_from), kind, chosen.priority});
}

// An error result means that the folder could not be held or the staging failed. A migration that
// fails after that still returns a value, so callers have to look at the state inside
// result.migration.
Result<MigrationRunResult> migrate_staged_legacy_workspace(const ImporterDryRunReport& report,
                                                           platform::CredentialStore& store) {
  // The folder holds backups of the workspace while the run lasts, so it is held from before
  // the staging to the run's end.
  const StagingFolderHold held = QV_TRY(hold_staging_folder(fs::path(report.staging.staging_dir)));
  MigrationRunResult result;
  // Staging is told that the folder is already held, as the hold above belongs to this run and
  // lasts until the function returns.
  result.staging = QV_TRY(stage_legacy_sources(report, {.folder_held = true}));
  result.migration = migrate_chosen_inputs(report, store);
  return result;
}

}  // namespace qv::importer
