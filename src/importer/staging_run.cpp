/*
 * Brings the planned legacy files into one run's folder and records what became of each.
 * stage_legacy_sources drives it: it locks the folder unless the caller has, sorts the plan,
 * passes each file through stage_one_file, then writes the manifest, the audit file and, when
 * asked, the audit rows. These steps share one StagingProgress, which gathers entries, warnings
 * and the byte total. Trouble with a single file ends in its entry and a warning, while a failing
 * folder, clock or record file ends the run.
 */
#include "importer/staging_run.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "importer/file_sha256.h"
#include "importer/import_messages.h"
#include "importer/migration_audit.h"
#include "storage/sqlite.h"
#include "storage/workspace_database_gate.h"
#include "support/abandoned_temporaries.h"
#include "support/atomic_write.h"
#include "support/clock.h"
#include "support/display_path.h"
#include "support/file_text.h"
#include "support/json_writer.h"

namespace qv::importer {
namespace {

namespace fs = std::filesystem;

// How long SQLite retries a locked database before an audit statement fails: 5000 ms is five
// seconds.
constexpr int kAuditBusyTimeoutMs = 5000;
// The "-journal" file is left out on purpose: unfinished_transaction looks at it first, and a
// database whose journal is still live is not copied.
constexpr std::array<const char*, 2> kWalCompanionSuffixes{"-wal", "-shm"};

// `details_json` of a staging row: the entry's values with their names in ascending order.
struct StagingRowDetails {
  std::uint64_t bytes = 0;
  std::optional<std::string> error;
  bool preexisting_target = false;
  // Set only for an entry with status kCopied; a missing or failed file has none.
  std::optional<std::string> sha256;
  std::string source_id;
  LegacySourceKind source_kind = LegacySourceKind::kSqliteDatabase;
  std::string source_path;
  std::string staged_path;
};

// The quoted names are what the stored JSON shows, so renaming a field of the struct leaves them
// alone, while changing a string here changes the rows written from then on.
constexpr auto describe_record(std::type_identity<StagingRowDetails>) {
  using R = StagingRowDetails;
  return record_description<R>(
      "StagingRowDetails", member("bytes", &R::bytes), member("error", &R::error),
      member("preexistingTarget", &R::preexisting_target), member("sha256", &R::sha256),
      member("sourceId", &R::source_id), member("sourceKind", &R::source_kind),
      member("sourcePath", &R::source_path), member("stagedPath", &R::staged_path));
}

// fs::status follows links, so a link whose target is gone counts as missing here, although
// metadata_readable accepts it.
bool source_readable(const fs::path& path) {
  std::error_code error;
  (void)fs::status(path, error);
  return !error;
}

// These texts are stored in the audit rows, so a changed one would no longer match rows written
// earlier.
std::string_view audit_status(ImporterStagedFileStatus status) {
  switch (status) {
    case ImporterStagedFileStatus::kCopied: return "staged_copied";
    case ImporterStagedFileStatus::kMissing: return "staged_missing";
    case ImporterStagedFileStatus::kError: return "staged_error";
  }
  // Reached only by a value outside the enumerators; it is recorded as an error rather than as a
  // copy.
  return "staged_error";
}

// Overwriting lets a second staging pass replace the copies of the first. The size is read from
// the target, so it tells what arrived and not what the source held.
Result<std::uint64_t> copy_replacing(const fs::path& source, const fs::path& target) {
  std::error_code error;
  fs::copy_file(source, target, fs::copy_options::overwrite_existing, error);
  if (error) return failure(error.message());
  const std::uintmax_t size = fs::file_size(target, error);
  if (error) return failure(error.message());
  return static_cast<std::uint64_t>(size);
}

// A database in WAL mode may hold its last transactions only in its -wal file: the copy gets
// the companions too, so the migration reads what the predecessor committed. A companion left
// beside the target by an earlier copy would be replayed into this one, so it goes.
Status copy_wal_companions(const fs::path& source, const fs::path& target,
                           std::vector<std::string>& warnings) {
  // The first companion that fails ends the loop and fails the whole database entry, since a main
  // file without its -wal could lack committed transactions. What was copied up to then stays in
  // the folder.
  for (const char* suffix : kWalCompanionSuffixes) {
    const fs::path source_companion = wal_companion(source, suffix);
    const fs::path target_companion = wal_companion(target, suffix);
    std::error_code error;
    if (!fs::exists(source_companion, error)) {
      // Removing a file that is not there sets no error, so the usual case, with no companion on
      // either side, goes straight on to the next suffix.
      fs::remove(target_companion, error);
      if (!error) continue;
      warnings.push_back(fmt::format("failed to remove stale {}: {}",
                                     display_path(target_companion), error.message()));
      return failure(error.message());
    }
    if (auto copied = copy_replacing(source_companion, target_companion); !copied) {
      warnings.push_back(fmt::format("failed to copy {} to {}: {}", display_path(source_companion),
                                     display_path(target_companion), copied.error()));
      return failure(copied.error());
    }
  }
  return {};
}

// A rollback journal that begins with SQLite's journal header belongs to a transaction that is
// still being written, or was cut off and not yet rolled back: the main file then holds pages
// that were never committed. Only SQLite with write access may settle that, so the file is not
// copied at all.
std::optional<std::string> unfinished_transaction(const fs::path& database) {
  static constexpr unsigned char kJournalMagic[] = {0xd9, 0xd5, 0x05, 0xf9,
                                                    0x20, 0xa1, 0x63, 0xd7};
  const fs::path journal = wal_companion(database, "-journal");
  const auto header = read_file_bytes(journal, sizeof kJournalMagic);
  // With fewer than eight bytes there is no header to compare, and the database counts as settled.
  if (!header || header->size() < sizeof kJournalMagic) return std::nullopt;
  // A journal that SQLite keeps after a commit with its header zeroed does not match, so it does
  // not hold up the copy.
  if (std::memcmp(header->data(), kJournalMagic, sizeof kJournalMagic) != 0) return std::nullopt;
  return fill_message(kUnfinishedLegacyTransaction,
                      {{"path", display_path(database)}, {"journal", display_path(journal)}});
}

// Filled file by file: each planned file adds exactly one entry, whatever its outcome, so the
// number of entries equals the number of planned files. A file may add several warnings or none.
struct StagingProgress {
  std::vector<ImporterStagedFile> files;
  std::vector<std::string> warnings;
  std::uint64_t copied_bytes = 0;
};

// The entry of a file the migration reads in place: its size and digest, as for a copy.
void record_read_in_place(const fs::path& source, ImporterStagedFile& entry,
                          StagingProgress& progress) {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(source, error);
  auto digest = file_sha256_hex(source);
  // Both the size and the digest must be there; if both fail, the reason given is that of the
  // size.
  if (error || !digest) {
    const std::string why = error ? error.message() : digest.error();
    progress.warnings.push_back(
        fill_message(kReadFileFailed, {{"path", entry.source_path}, {"cause", why}}));
    entry.status = ImporterStagedFileStatus::kError;
    entry.error = why;
  } else {
    // Nothing was copied, but staging_state and the audit row count kCopied as success, so a file
    // read in place must carry it too. The entry's staged path then names a file this pass did not
    // write.
    entry.status = ImporterStagedFileStatus::kCopied;
    entry.bytes = static_cast<std::uint64_t>(size);
    entry.sha256 = std::move(*digest);
    // Counted as the copies are, so the run's totals stay what reports showed before.
    progress.copied_bytes += entry.bytes;
  }
  progress.files.push_back(std::move(entry));
}

// Takes one file to its final status. Every branch pushes the entry once and returns, and the
// entry is moved from at that point, so nothing may use it afterwards.
void stage_one_file(const ImporterStagedFilePlan& plan, StagingProgress& progress) {
  const fs::path source(plan.source_path);
  const fs::path target(plan.staged_path);
  // Whether the target exists has to be asked before the copy, because afterwards it would be true
  // for every copied file. The entry starts as kMissing with no bytes and no digest, which is
  // already right for the first early return.
  ImporterStagedFile entry{plan.source_id, plan.file_kind, display_path(source),
                           display_path(target), ImporterStagedFileStatus::kMissing,
                           0, std::nullopt, metadata_readable(target), std::nullopt};
  if (entry.preexisting_target) {
    progress.warnings.push_back("staging target already existed before copy: " + entry.staged_path);
  }
  if (!source_readable(source)) {
    progress.warnings.push_back("source missing during staging: " + entry.source_path);
    progress.files.push_back(std::move(entry));
    return;
  }
  // The predecessor's secrets are read where they are, never copied: a copy would hold them in
  // the clear for as long as the run lives, and for good after a crash.
  if (plan.file_kind == LegacySourceKind::kSecureSettings) {
    record_read_in_place(source, entry, progress);
    return;
  }
  // This check has to come before the copy: once the main file was in the staging folder, a later
  // reader could take its uncommitted pages for good data.
  if (plan.file_kind == LegacySourceKind::kSqliteDatabase) {
    if (auto unfinished = unfinished_transaction(source)) {
      progress.warnings.push_back(*unfinished);
      entry.status = ImporterStagedFileStatus::kError;
      entry.error = std::move(*unfinished);
      progress.files.push_back(std::move(entry));
      return;
    }
  }
  auto copied = copy_replacing(source, target);
  if (copied && plan.file_kind == LegacySourceKind::kSqliteDatabase) {
    // copy_wal_companions has already added its own warning, so only the entry is filled in here.
    if (auto companions = copy_wal_companions(source, target, progress.warnings); !companions) {
      entry.status = ImporterStagedFileStatus::kError;
      entry.error = companions.error();
      progress.files.push_back(std::move(entry));
      return;
    }
  }
  if (!copied) {
    progress.warnings.push_back(fmt::format("failed to copy {} to {}: {}", entry.source_path,
                                            entry.staged_path, copied.error()));
    entry.status = ImporterStagedFileStatus::kError;
    entry.error = copied.error();
    progress.files.push_back(std::move(entry));
    return;
  }
  // Size, digest and byte total describe the main file alone; the -wal and -shm copies are not
  // counted. If the digest fails, the entry keeps its size but the total does not grow.
  entry.bytes = *copied;
  // The digest is taken from the copy, not the source, so it describes the bytes the migration
  // will read.
  auto digest = file_sha256_hex(target);
  if (!digest) {
    progress.warnings.push_back(
        fmt::format("failed to hash staged file {}: {}", entry.staged_path, digest.error()));
    entry.status = ImporterStagedFileStatus::kError;
    entry.error = digest.error();
    progress.files.push_back(std::move(entry));
    return;
  }
  entry.status = ImporterStagedFileStatus::kCopied;
  entry.sha256 = std::move(*digest);
  progress.copied_bytes += entry.bytes;
  progress.files.push_back(std::move(entry));
}

// Missing and failed files weigh the same. Of three files, three copied give kSuccess, two give
// kPartial and none gives kFailed; an empty plan is kFailed as well.
ImporterStagingState staging_state(const std::vector<ImporterStagedFile>& files) {
  const auto copied = std::ranges::count(files, ImporterStagedFileStatus::kCopied,
                                         &ImporterStagedFile::status);
  if (files.empty() || copied == 0) return ImporterStagingState::kFailed;
  return static_cast<std::size_t>(copied) == files.size() ? ImporterStagingState::kSuccess
                                                          : ImporterStagingState::kPartial;
}

Result<std::uint64_t> clock_ms() { return static_cast<std::uint64_t>(QV_TRY(now_epoch_ms())); }

// Adds the path and the cause to a failed write. Both callers pass the failure on, which ends the
// run.
Status write_staging_file(const fs::path& path, const std::string& text) {
  if (auto written = write_file_atomically(path, text); !written) {
    return failure(
        fill_message(kWriteFileFailed, {{"path", path.string()}, {"cause", written.error()}}));
  }
  return {};
}

Status insert_audit_row(sqlite3* connection, const std::string& run_id,
                        const ImporterStagedFile& entry) {
  // The values are matched to the fields by position. The source and staged paths are neighbouring
  // strings, so swapping them would still compile and store them the wrong way round.
  const StagingRowDetails details{entry.bytes,     entry.error,       entry.preexisting_target,
                                  entry.sha256,    entry.source_id,   entry.source_kind,
                                  entry.source_path, entry.staged_path};
  const bool copied = entry.status == ImporterStagedFileStatus::kCopied;
  const std::string details_json = write_compact_json(details);
  // The last number adds one for a target that was already there and one for a file not copied. A
  // copy over an old target gives 1, 0, 1; a missing source with an old target gives 0, 0, 2.
  const Status inserted = insert_migration_audit_row(
      connection, {run_id, source_kind_variant_name(entry.source_kind), entry.source_path,
                   audit_status(entry.status), copied ? 1 : 0, 0,
                   (entry.preexisting_target ? 1 : 0) + (copied ? 0 : 1), details_json});
  if (!inserted) {
    return failure(fill_message(kInsertStagingAuditRowFailed, "cause", inserted.error()));
  }
  return {};
}

// All rows of the run or none: the first failure rolls the transaction back.
Status write_audit_rows(const fs::path& database, const std::string& run_id,
                        const std::vector<ImporterStagedFile>& files) {
  // Asked first so that a missing database gets a message of its own. Opening with
  // SQLITE_OPEN_READWRITE alone would not create one either.
  if (!metadata_readable(database)) {
    return failure(fill_message(kAuditDatabaseMissing, "path", display_path(database)));
  }
  storage::WorkspaceDatabaseShare share = storage::share_workspace_database();
  auto connection = storage::open_sqlite(database.string(), SQLITE_OPEN_READWRITE);
  if (!connection) {
    return failure(fill_message(kOpenDatabaseForAuditFailed, "cause", connection.error()));
  }
  // The share moves into the connection's deleter so that it lasts as long as the connection does.
  // Left in the local variable, it would not be tied to the connection's lifetime.
  connection->get_deleter().hold = std::move(share);
  sqlite3_busy_timeout(connection->get(), kAuditBusyTimeoutMs);
  // A deferred BEGIN takes no lock yet, so a database busy with another writer shows up at the
  // first insert, where the busy timeout applies.
  if (auto begun = storage::execute_batch(connection->get(), "BEGIN DEFERRED"); !begun) {
    return failure(fill_message(kStartAuditTransactionFailed, "cause", begun.error()));
  }
  for (const ImporterStagedFile& entry : files) {
    if (auto inserted = insert_audit_row(connection->get(), run_id, entry); !inserted) {
      (void)storage::execute_batch(connection->get(), "ROLLBACK");
      return inserted;
    }
  }
  // A COMMIT refused because the database is busy leaves the transaction open, hence the explicit
  // ROLLBACK.
  if (auto committed = storage::execute_batch(connection->get(), "COMMIT"); !committed) {
    (void)storage::execute_batch(connection->get(), "ROLLBACK");
    return failure(fill_message(kCommitAuditTransactionFailed, "cause", committed.error()));
  }
  return {};
}

}  // namespace

bool metadata_readable(const fs::path& path) {
  std::error_code error;
  (void)fs::symlink_status(path, error);
  return !error;
}

// Appends to the file name without a separator: "old.db" with "-wal" gives "old.db-wal". The /=
// operator would name a child of the database instead.
fs::path wal_companion(const fs::path& database, const char* suffix) {
  fs::path companion = database;
  companion += suffix;
  return companion;
}

StagingFolderHold::StagingFolderHold(TemporariesHold hold, fs::path lock_file)
    : hold_(std::move(hold)), lock_file_(std::move(lock_file)) {}

// A moved-from path has no promised value, so the other's lock file is set to empty outright.
// Otherwise its destructor could delete the lock file that this object still relies on.
StagingFolderHold::StagingFolderHold(StagingFolderHold&& other) noexcept
    : hold_(std::move(other.hold_)), lock_file_(std::exchange(other.lock_file_, {})) {}

// The lock file goes while hold_ is still held, since members are destroyed after this body. The
// other order would leave an unlocked lock file for a moment, which is the mark of a dead run.
StagingFolderHold::~StagingFolderHold() { finish(); }

// May be called more than once: the cleared path turns later calls, the destructor's included,
// into no-ops. hold_ itself is kept until the object is destroyed.
void StagingFolderHold::finish() {
  if (lock_file_.empty()) return;
  std::error_code ignored;
  fs::remove(lock_file_, ignored);
  lock_file_.clear();
}

Result<StagingFolderHold> hold_staging_folder(const fs::path& staging_dir) {
  // The lock file sits beside the folder, not in it: "staging/run1" gets "staging/run1.lock". That
  // is why the parent folder is created first.
  const fs::path lock_file = fs::path(staging_dir) += ".lock";
  std::error_code error;
  fs::create_directories(staging_dir.parent_path(), error);
  auto held = error ? Result<TemporariesHold>(failure(error.message())) : hold_temporaries(lock_file);
  // The folder follows its lock, so a run killed between the two leaves a lock file without a
  // folder and never a new folder that nothing marks as unfinished.
  if (held) fs::create_directories(staging_dir, error);
  if (!held || error) {
    if (held) fs::remove(lock_file, error);
    const std::string cause = held ? error.message() : held.error();
    return failure(fill_message(kCreateStagingDirectoryFailed,
                                {{"path", staging_dir.string()}, {"cause", cause}}));
  }
  return StagingFolderHold(std::move(*held), lock_file);
}

// Looks only under imports/staging of the workspace and picks out the sets by their ".lock" names,
// the suffix hold_staging_folder appends; the two must stay the same.
void remove_unfinished_staging_runs(const fs::path& workspace_root) {
  remove_unfinished_sets(workspace_root / "imports" / "staging",
                         [](std::string_view name) { return name.ends_with(".lock"); });
}

Status ensure_import_parent_directory(const fs::path& file) {
  const fs::path parent = file.parent_path();
  // A bare file name such as "a.db" has an empty parent and is refused here, before any folder is
  // created.
  if (parent.empty()) return failure(fill_message(kNoParentDirectory, "path", file.string()));
  std::error_code error;
  fs::create_directories(parent, error);
  if (error) {
    return failure(fill_message(kCreateDirectoryFailed,
                                {{"path", parent.string()}, {"cause", error.message()}}));
  }
  return {};
}

Result<ImporterStagingExecution> stage_legacy_sources(const ImporterDryRunReport& report,
                                                      const StagingRunOptions& options) {
  const fs::path staging_dir(report.staging.staging_dir);
  // A run that uses the folder on afterwards holds it already.
  std::optional<StagingFolderHold> held;
  if (!options.folder_held) held.emplace(QV_TRY(hold_staging_folder(staging_dir)));

  std::vector<ImporterStagedFilePlan> planned = report.staging.staged_files;
  // Sorting a copy leaves the report as it was. Entries, warnings and audit rows then come in
  // source id order, and files with the same id keep their planned order.
  std::ranges::stable_sort(planned, {}, &ImporterStagedFilePlan::source_id);
  StagingProgress progress;
  for (const ImporterStagedFilePlan& plan : planned) {
    QV_TRY_STATUS(ensure_import_parent_directory(fs::path(plan.staged_path)));
    stage_one_file(plan, progress);
  }
  const ImporterStagingState state = staging_state(progress.files);

  const fs::path manifest_path = staging_dir / "importer-staging-manifest.json";
  // The clock is read again for the audit file, so the two times may differ slightly.
  const ImporterStagingManifest manifest{1, report.config.run_id, QV_TRY(clock_ms()),
                                         display_path(staging_dir), progress.files};
  QV_TRY_STATUS(write_staging_file(manifest_path, write_indented_json(manifest)));

  const fs::path audit_path = staging_dir / "importer-staging-audit.json";
  const ImporterStagingAudit audit{1,
                                   report.config.run_id,
                                   QV_TRY(clock_ms()),
                                   state,
                                   report.validation.totals.blocking_issues,
                                   report.validation.totals.warning_issues,
                                   static_cast<std::uint32_t>(progress.files.size()),
                                   progress.copied_bytes,
                                   progress.warnings,
                                   progress.files};
  QV_TRY_STATUS(write_staging_file(audit_path, write_indented_json(audit)));
  // The folder is whole: the audit rows that follow only record it.
  if (held) held->finish();

  ImporterAuditWriteStatus audit_status_value = ImporterAuditWriteStatus::kSkipped;
  if (options.write_audit_rows) {
    auto written = write_audit_rows(fs::path(report.config.workspace_database_path),
                                    report.config.run_id, progress.files);
    // Failed audit rows do not change the run's state; the copies and both files are already in
    // place.
    audit_status_value = written ? ImporterAuditWriteStatus::kWritten : ImporterAuditWriteStatus::kFailed;
    // Added after the audit file was written, so this warning appears only in the returned result.
    if (!written) progress.warnings.push_back("migration_audit write skipped/failed: " + written.error());
  }

  return ImporterStagingExecution{report.config.run_id,
                                  state,
                                  static_cast<std::uint32_t>(progress.files.size()),
                                  progress.copied_bytes,
                                  display_path(manifest_path),
                                  display_path(audit_path),
                                  audit_status_value,
                                  std::move(progress.warnings)};
}

}  // namespace qv::importer
