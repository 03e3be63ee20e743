#include "importer/importer_commands.h"

#include <utility>

#include "importer/importer_dry_run.h"
#include "workspace/paths.h"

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
    readiness.summary = "Importer dry-run found blocking issues. Resolve before commit execution.";
  } else if (report.validation.totals.warning_issues != 0) {
    readiness.summary =
        "Importer dry-run is ready for staged SQLite execution, but review the warning set before "
        "commit.";
  } else {
    readiness.summary = "Importer dry-run is ready for staged SQLite execution.";
  }
  readiness.state = report.validation.is_ready_for_transform
                        ? ImporterPlanState::kReadyForExecution
                        : ImporterPlanState::kDryRunFailed;
  return readiness;
}

Result<ImporterRunReport> get_importer_dry_run(app::AppHandle& app) {
  const auto app_data = QV_TRY(workspace::resolve_app_data_dir());
  const auto paths = QV_TRY(workspace::resolve_workspace_database_paths());
  ImporterDryRunInputs inputs{paths.root, paths.database, app_data, true, false};
  // File checks and a database open that may wait on a lock stay off the interface thread.
  return app.runtime.run_blocking([inputs] {
    ImporterRunReport report;
    report.plan = build_importer_dry_run(inputs);
    report.result = importer_readiness(report.plan);
    return Result<ImporterRunReport>(std::move(report));
  });
}

}  // namespace qv::importer
