// The importer's commands over the workspace of this machine. Every run plans afresh: a new dry
// run over the application's own data folder (where the predecessor kept its files) and the
// workspace, and the verdict on it.
#pragma once

#include "importer/importer_records.h"
#include "platform/app_handle.h"
#include "support/result.h"

namespace qv::importer {

// Copies of the blocking issues, one summary sentence, and the plan's run id. Never fails.
ImporterReadiness importer_readiness(const ImporterDryRunReport& report);

// The plan and its verdict, with both executions null; reads only. The work runs on the
// runtime's blocking pool.
Result<ImporterRunReport> get_importer_dry_run(platform::AppHandle& app);

// A ready plan's files copied into the run's staging folder, with one migration_audit row per
// file; a plan that is not ready is refused before anything is created.
Result<ImporterRunReport> execute_importer_staging(platform::AppHandle& app);

// A ready plan staged again and migrated into the workspace in one transaction, with the
// workspace database backed up and put back should the commit fail.
Result<ImporterRunReport> execute_importer_migration(platform::AppHandle& app);

}  // namespace qv::importer
