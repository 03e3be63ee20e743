// The migration run: stage the planned files again, choose one staged file per kind, read the
// legacy database, back up the workspace database and snapshot the vault files, commit, then
// clean up; after a failed commit the vault files and the vault's values go back, the backup
// too where SQLite could not roll the database back whole, and the staging folder is removed.
// Every failure after staging is inside the result.
#pragma once

#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "importer/importer_records.h"
#include "importer/legacy_values.h"
#include "importer/migration_commit.h"
#include "platform/credential_store.h"
#include "support/result.h"

namespace qv::importer {

struct MigrationRunResult {
  ImporterStagingExecution staging;
  ImporterMigrationExecution migration;
};

// Fails only when the staging pass fails. The workspace database must exist with the current
// schema, and no other connection may hold it while the run backs it up, commits or restores.
Result<MigrationRunResult> migrate_staged_legacy_workspace(const ImporterDryRunReport& report,
                                                           platform::CredentialStore& store);

// The chosen staged file of a kind (lowest priority first), nothing when none was discovered.
Result<std::optional<StagedMigrationInput>> select_staged_migration_input(
    const ImporterDryRunReport& report, LegacySourceKind kind, ImportWarnings& warnings);

struct RollbackSnapshotEntry {
  std::filesystem::path source_path;
  std::filesystem::path backup_path;
  bool existed = false;
};

// Puts each vault file back from its copy (or removes it when it did not exist before); one
// warning per file.
void restore_secrets_rollback(const std::vector<RollbackSnapshotEntry>& entries,
                              ImportWarnings& warnings);

}  // namespace qv::importer
