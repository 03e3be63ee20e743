// The staging run: copies the files a dry run planned into the run's own staging folder,
// records each copy's size and SHA-256 digest, leaves a manifest and an audit file beside the
// copies and, when asked, one migration_audit row per planned file. Nothing is interpreted
// here; the migration run reads the staged copies later. The legacy files are only read.
#pragma once

#include <filesystem>

#include "importer/importer_records.h"
#include "support/abandoned_temporaries.h"
#include "support/result.h"

namespace qv::importer {

struct StagingRunOptions {
  // The staging command records its copies in the workspace database; the migration run's own
  // staging pass does not.
  bool write_audit_rows = false;
  // The caller holds the folder (hold_staging_folder) for a use that goes on after staging.
  bool folder_held = false;
};

// Held while a run fills or uses its staging folder: a lock file beside the folder, locked by
// this process and removed when the hold ends or finish() says the folder is whole. A start
// removes the folder of a run whose lock file is still there but no longer held, which only a
// run that died leaves.
class StagingFolderHold {
 public:
  StagingFolderHold(TemporariesHold hold, std::filesystem::path lock_file);
  StagingFolderHold(StagingFolderHold&& other) noexcept;
  StagingFolderHold& operator=(StagingFolderHold&&) = delete;
  ~StagingFolderHold();
  void finish();

 private:
  TemporariesHold hold_;
  std::filesystem::path lock_file_;
};

// Creates the folder and its held lock file; fails with "failed to create staging directory ".
Result<StagingFolderHold> hold_staging_folder(const std::filesystem::path& staging_dir);

// Fails with one message only when the run had to stop (folders, clock, the two files); every
// per-file and audit-row problem is reported inside the result.
Result<ImporterStagingExecution> stage_legacy_sources(const ImporterDryRunReport& report,
                                                      const StagingRunOptions& options);

// Removes the folders of runs that died while they held them: a start after a kill finds only
// finished runs' folders. Runs once no record of a dead migration is left, which names its
// folder's backups.
void remove_unfinished_staging_runs(const std::filesystem::path& workspace_root);

// Creates the file's parent folder with all missing parents.
Status ensure_import_parent_directory(const std::filesystem::path& file);

// Whether the path's own entry can be read: a link counts, whether or not its target exists.
bool metadata_readable(const std::filesystem::path& path);

// The companions SQLite keeps beside a database in WAL mode.
std::filesystem::path wal_companion(const std::filesystem::path& database, const char* suffix);

}  // namespace qv::importer
