// The staging run: copies the files a dry run planned into the run's own staging folder,
// records each copy's size and SHA-256 digest, leaves a manifest and an audit file beside the
// copies and, when asked, one migration_audit row per planned file. Nothing is interpreted
// here; the migration run reads the staged copies later. The legacy files are only read.
#pragma once

#include <filesystem>

#include "importer/importer_records.h"
#include "support/result.h"

namespace qv::importer {

struct StagingRunOptions {
  // The staging command records its copies in the workspace database; the migration run's own
  // staging pass does not.
  bool write_audit_rows = false;
};

// Fails with one message only when the run had to stop (folders, clock, the two files); every
// per-file and audit-row problem is reported inside the result.
Result<ImporterStagingExecution> stage_legacy_sources(const ImporterDryRunReport& report,
                                                      const StagingRunOptions& options);

// The lock file a run holds beside its staging folder until the folder is whole.
std::filesystem::path staging_lock_file(const std::filesystem::path& staging_dir);

// Removes the folders of staging runs that died before their folder was whole: a start after a
// kill finds only finished runs' folders.
void remove_unfinished_staging_runs(const std::filesystem::path& workspace_root);

// Creates the file's parent folder with all missing parents.
Status ensure_import_parent_directory(const std::filesystem::path& file);

// Whether the path's own entry can be read: a link counts, whether or not its target exists.
bool metadata_readable(const std::filesystem::path& path);

// The companions SQLite keeps beside a database in WAL mode.
std::filesystem::path wal_companion(const std::filesystem::path& database, const char* suffix);

}  // namespace qv::importer
