#include "importer/importer_commands.h"

#include <utility>

#include "importer/import_messages.h"
#include "importer/importer_dry_run.h"
#include "importer/migration_run.h"
#include "importer/staging_run.h"
#include "platform/paths.h"
#include "platform/secret_service_credential_store.h"
#include "storage/storage_snapshot.h"
#include "storage/workspace_database.h"
#include "workspace/workspace_lock.h"

namespace qv::importer {

ImporterReadiness importer_readiness(const ImporterDryRunReport& report) {
  ImporterReadiness readiness;
  readiness.run_id = report.config.run_id;
  for (const ImporterIssue& issue : report.validation.issues) {
    if (issue.severity == ImporterIssueSeverity::kBlocking) {
      readiness.blocking_issues.push_back(issue);
    }
  }
  if (!readiness.blocking_issues.empty()) {
    readiness.summary = kDryRunBlocked;
  } else if (report.validation.totals.warning_issues != 0) {
    readiness.summary = kDryRunReadyWithWarnings;
  } else {
    readiness.summary = kDryRunReady;
  }
  readiness.state = report.validation.is_ready_for_transform
                        ? ImporterPlanState::kReadyForExecution
                        : ImporterPlanState::kDryRunFailed;
  return readiness;
}

namespace {

// Every run plans afresh over the application's own data folder and the workspace.
Result<ImporterDryRunInputs> plan_inputs() {
  const auto app_data = QV_TRY(platform::resolve_app_data_dir());
  const auto paths = QV_TRY(platform::resolve_workspace_database_paths());
  return ImporterDryRunInputs{paths.root, paths.database, app_data, true, false};
}

ImporterRunReport planned_run(const ImporterDryRunInputs& inputs) {
  ImporterRunReport report;
  report.plan = build_importer_dry_run(inputs);
  report.result = importer_readiness(report.plan);
  return report;
}

}  // namespace

Result<ImporterRunReport> get_importer_dry_run(platform::AppHandle& app) {
  const ImporterDryRunInputs inputs = QV_TRY(plan_inputs());
  // File checks and a database open that may wait on a lock stay off the interface thread.
  return app.runtime.run_blocking([inputs] { return Result<ImporterRunReport>(planned_run(inputs)); });
}

Result<ImporterRunReport> execute_importer_staging(platform::AppHandle& app) {
  const ImporterDryRunInputs inputs = QV_TRY(plan_inputs());
  // Copies and digests of a large database take a while: never on the interface thread.
  return app.runtime.run_blocking([inputs]() -> Result<ImporterRunReport> {
    ImporterRunReport report = planned_run(inputs);
    if (report.result.state != ImporterPlanState::kReadyForExecution) {
      return failure(fill_message(kStagingBlocked, "summary", report.result.summary));
    }
    // Its audit rows go into the workspace database: a newer program's file is left unchanged.
    if (metadata_readable(inputs.workspace_database)) {
      QV_TRY_STATUS(storage::refuse_newer_workspace_database(inputs.workspace_database));
    }
    report.staging_execution = QV_TRY(stage_legacy_sources(
        report.plan, StagingRunOptions{.write_audit_rows = true}));
    return report;
  });
}

Result<ImporterRunReport> execute_importer_migration(platform::AppHandle& app) {
  const ImporterDryRunInputs inputs = QV_TRY(plan_inputs());
  return app.runtime.run_blocking([&app, inputs]() -> Result<ImporterRunReport> {
    // Its rollback puts back the workspace as it was before: no other process may migrate,
    // restore or switch the workspace meanwhile.
    const auto lock = QV_TRY(workspace::take_workspace_lock(inputs.workspace_root));
    ImporterRunReport report = planned_run(inputs);
    if (report.result.state != ImporterPlanState::kReadyForExecution) {
      return failure(fill_message(kMigrationBlocked, "summary", report.result.summary));
    }
    // The workspace database exists with the current schema before anything is imported.
    QV_TRY_STATUS(storage::get_storage_snapshot(app));
    auto run = QV_TRY(migrate_staged_legacy_workspace(report.plan, platform::system_credential_store()));
    report.staging_execution = std::move(run.staging);
    report.migration_execution = std::move(run.migration);
    return report;
  });
}

}  // namespace qv::importer
