// The records of the importer's run report (dry-run plan, verdict, staging and migration
// results): plain data written as compact JSON, members in declared order, every key always
// present and an absent value as null.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "support/json_enum.h"
#include "support/records/record_writer.h"

namespace qv::importer {

// The run report writes these in snake_case; the import contract has its own camelCase names.
enum class LegacySourceKind { kSqliteDatabase, kSecureSettings, kWindowState, kLocalStorageFallback };
// Chosen per mapping step of the transform plan. Removed features are not steps; they are listed
// as ImporterDroppedSurface with a reason.
enum class LegacyImportAction { kImportAsIs, kImportWithTransform, kMergeIntoWorkspace, kDropWithAudit };
// One kBlocking issue keeps a plan from being ready. kWarning is counted but does not, and kInfo
// has no total in ImporterValidationTotals.
enum class ImporterIssueSeverity { kBlocking, kWarning, kInfo };
enum class ImporterPlanState { kPlanned, kDryRunFailed, kReadyForExecution };
// Decided for each discovered source, missing ones included. kIgnoreUnsupported marks the local
// storage entry, which has no file to copy.
enum class ImporterStagingAction { kCopy, kSkipMissing, kIgnoreUnsupported };
// The dry run names the second; the first is the member default of ImporterCommitBoundary.
enum class ImporterRollbackStrategy { kStagingCleanupOnly, kTransactionRollbackAndBackupRestore };
enum class ImporterStagedFileStatus { kCopied, kMissing, kError };
enum class ImporterStagingState { kSuccess, kPartial, kFailed };
enum class ImporterAuditWriteStatus { kWritten, kSkipped, kFailed };
enum class ImporterMigrationState { kSuccess, kFailed };

// The empty type_identity argument only selects the overload, and argument-dependent lookup finds
// it through the enum's namespace, so these functions must stay beside their enums. The array size
// is written by hand: a new enumerator needs both an entry and a larger size. Too many entries do
// not compile, but a size left too large gives blank entries at the end. The outer braces are for
// std::array and the array inside it.
constexpr std::array<JsonEnumVariant<LegacySourceKind>, 4> describe_enum(
    std::type_identity<LegacySourceKind>) {
  using enum LegacySourceKind;
  return {{{"sqlite_database", kSqliteDatabase},
           {"secure_settings", kSecureSettings},
           {"window_state", kWindowState},
           {"local_storage_fallback", kLocalStorageFallback}}};
}

// These texts appear as the mode of each mapping step, so renaming one changes the report for its
// readers while renaming an enumerator does not.
constexpr std::array<JsonEnumVariant<LegacyImportAction>, 4> describe_enum(
    std::type_identity<LegacyImportAction>) {
  using enum LegacyImportAction;
  return {{{"import_as_is", kImportAsIs},
           {"import_with_transform", kImportWithTransform},
           {"merge_into_workspace", kMergeIntoWorkspace},
           {"drop_with_audit", kDropWithAudit}}};
}

constexpr std::array<JsonEnumVariant<ImporterIssueSeverity>, 3> describe_enum(
    std::type_identity<ImporterIssueSeverity>) {
  using enum ImporterIssueSeverity;
  return {{{"blocking", kBlocking}, {"warning", kWarning}, {"info", kInfo}}};
}

constexpr std::array<JsonEnumVariant<ImporterPlanState>, 3> describe_enum(
    std::type_identity<ImporterPlanState>) {
  using enum ImporterPlanState;
  return {{{"planned", kPlanned},
           {"dry_run_failed", kDryRunFailed},
           {"ready_for_execution", kReadyForExecution}}};
}

// The texts appear in the actions list of the staging plan, where the position tells which source
// is meant.
constexpr std::array<JsonEnumVariant<ImporterStagingAction>, 3> describe_enum(
    std::type_identity<ImporterStagingAction>) {
  using enum ImporterStagingAction;
  return {{{"copy", kCopy}, {"skip_missing", kSkipMissing}, {"ignore_unsupported", kIgnoreUnsupported}}};
}

constexpr std::array<JsonEnumVariant<ImporterRollbackStrategy>, 2> describe_enum(
    std::type_identity<ImporterRollbackStrategy>) {
  using enum ImporterRollbackStrategy;
  return {{{"staging_cleanup_only", kStagingCleanupOnly},
           {"transaction_rollback_and_backup_restore", kTransactionRollbackAndBackupRestore}}};
}

constexpr std::array<JsonEnumVariant<ImporterStagedFileStatus>, 3> describe_enum(
    std::type_identity<ImporterStagedFileStatus>) {
  using enum ImporterStagedFileStatus;
  return {{{"copied", kCopied}, {"missing", kMissing}, {"error", kError}}};
}

// "success" and "failed" also occur in the migration state's table; the tag type keeps the two
// apart, and only staging has a "partial".
constexpr std::array<JsonEnumVariant<ImporterStagingState>, 3> describe_enum(
    std::type_identity<ImporterStagingState>) {
  using enum ImporterStagingState;
  return {{{"success", kSuccess}, {"partial", kPartial}, {"failed", kFailed}}};
}

constexpr std::array<JsonEnumVariant<ImporterAuditWriteStatus>, 3> describe_enum(
    std::type_identity<ImporterAuditWriteStatus>) {
  using enum ImporterAuditWriteStatus;
  return {{{"written", kWritten}, {"skipped", kSkipped}, {"failed", kFailed}}};
}

constexpr std::array<JsonEnumVariant<ImporterMigrationState>, 2> describe_enum(
    std::type_identity<ImporterMigrationState>) {
  using enum ImporterMigrationState;
  return {{{"success", kSuccess}, {"failed", kFailed}}};
}

// The settings a plan was made with. The paths are display text made by display_path, meant for
// the report rather than for opening files.
struct ImporterRunConfig {
  std::string run_id;
  std::string workspace_root;
  std::string workspace_database_path;
  // Ends in run_id, as in workspace/imports/staging/run_id, so two plans do not share a folder.
  std::string staging_root;
  // Turns an empty staging set from a warning into a blocking issue; the dry run's other checks
  // ignore it.
  bool strict_mode = false;
};

struct ImporterDiscoveredSource {
  // Also the file name of the staged copy, so ids must be unique within a plan and valid as file
  // names.
  std::string id;
  LegacySourceKind source_kind = LegacySourceKind::kSqliteDatabase;
  // A display path, or the fixed marker text for local storage.
  std::string path;
  // What the file system said when the plan was made; a file can come or go before staging. For
  // local storage it is simply true.
  bool exists = false;
  // A number from 1 to 5 in the dry run. The sources are not sorted by it.
  std::uint8_t priority = 0;
};

struct ImporterDiscovery {
  std::vector<ImporterDiscoveredSource> sources;
  // True if a SQLite database or a secure settings file exists. It does not mean ready: secure
  // settings alone set it, yet the plan is blocked for want of a database.
  bool has_viable_input = false;
  // Plain sentences kept apart from the validation issues and not counted in the warning total.
  std::vector<std::string> warnings;
};

struct ImporterStagedFilePlan {
  // Matches ImporterDiscoveredSource::id, which ties the planned copy back to its source.
  std::string source_id;
  std::string source_path;
  // The staging folder, a "/" and the source id; the original file name and extension are dropped.
  std::string staged_path;
  LegacySourceKind file_kind = LegacySourceKind::kSqliteDatabase;
};

struct ImporterStagingPlan {
  std::string staging_dir;
  // Shorter than actions whenever a source is missing or has no file, so the two lists must not be
  // paired by index.
  std::vector<ImporterStagedFilePlan> staged_files;
  // Parallel to ImporterDiscovery::sources: entry i is the decision on source i.
  std::vector<ImporterStagingAction> actions;
};

struct ImporterValidationTotals {
  // Counts the places looked at, not the files found: a run that finds nothing still has at least
  // 3 here.
  std::uint32_t discovered_sources = 0;
  std::uint32_t staged_files = 0;
  std::uint32_t blocking_issues = 0;
  std::uint32_t warning_issues = 0;
};

struct ImporterIssue {
  // A fixed identifier such as "missing_sqlite_source", for programs to test; message is the
  // wording for people and may carry counts or causes.
  std::string code;
  ImporterIssueSeverity severity = ImporterIssueSeverity::kBlocking;
  std::string message;
  // Null for the dry run's own issues, which concern the plan or the workspace as a whole and not
  // one source.
  std::optional<std::string> source_id;
};

struct ImporterValidation {
  ImporterValidationTotals totals;
  std::vector<ImporterIssue> issues;
  // True exactly when totals.blocking_issues is 0, so warnings do not clear it. The default of
  // false keeps an unfilled record from passing as ready.
  bool is_ready_for_transform = false;
};

struct ImporterMappingStep {
  std::string id;
  // Descriptive text, not an SQL name: it may join two tables, as in "chat_sessions +
  // chat_messages", or name a file. The same goes for target_entity.
  std::string source_entity;
  std::string target_entity;
  LegacyImportAction mode = LegacyImportAction::kImportAsIs;
  std::string notes;
};

// A feature of the predecessor that the import leaves out, with the reason shown to the reader.
struct ImporterDroppedSurface {
  std::string name;
  std::string reason;
};

struct ImporterTransformPlan {
  // The dry run sets 2; the default 0 means no version was given.
  std::uint32_t target_schema_version = 0;
  std::vector<ImporterMappingStep> steps;
  std::vector<ImporterDroppedSurface> dropped_surfaces;
};

// What the report says about how a commit is bounded and undone. The strings describe the process
// and do not drive it.
struct ImporterCommitBoundary {
  std::string transaction_scope;
  ImporterRollbackStrategy rollback_strategy = ImporterRollbackStrategy::kStagingCleanupOnly;
  std::vector<std::string> checkpoint_writes;
};

struct ImporterDryRunReport {
  // Set to 1 by the dry run. The staging manifest and audit have version numbers of their own.
  std::uint32_t version = 0;
  ImporterRunConfig config;
  ImporterDiscovery discovery;
  ImporterStagingPlan staging;
  ImporterValidation validation;
  ImporterTransformPlan transform;
  ImporterCommitBoundary commit_boundary;
};

// The verdict in short form. run_id repeats the plan's, and warnings are found only in the plan's
// validation.
struct ImporterReadiness {
  std::string run_id;
  // Starts as failed, so a record nobody filled in cannot read as ready.
  ImporterPlanState state = ImporterPlanState::kDryRunFailed;
  std::string summary;
  std::vector<ImporterIssue> blocking_issues;
};

// One planned file after the staging run (written into its manifest and audit file).
struct ImporterStagedFile {
  std::string source_id;
  LegacySourceKind source_kind = LegacySourceKind::kSqliteDatabase;
  std::string source_path;
  std::string staged_path;
  // The default is kMissing and not kCopied, so success has to be set on purpose.
  ImporterStagedFileStatus status = ImporterStagedFileStatus::kMissing;
  std::uint64_t bytes = 0;
  // Null means no hash was recorded, which an empty string would not make clear.
  std::optional<std::string> sha256;
  bool preexisting_target = false;
  std::optional<std::string> error;
};

// importer-staging-manifest.json
struct ImporterStagingManifest {
  std::uint32_t version = 1;
  std::string run_id;
  // Milliseconds since the epoch need 64 bits: a 32-bit count would wrap after about 49.7 days.
  std::uint64_t generated_at_epoch_ms = 0;
  std::string staging_dir;
  std::vector<ImporterStagedFile> files;
};

// importer-staging-audit.json
struct ImporterStagingAudit {
  std::uint32_t version = 1;
  std::string run_id;
  std::uint64_t created_at_epoch_ms = 0;
  ImporterStagingState staging_state = ImporterStagingState::kFailed;
  std::uint32_t validation_blocking_issues = 0;
  std::uint32_t validation_warning_issues = 0;
  std::uint32_t staged_file_count = 0;
  // 64 bits wide because a sum of file sizes held in 32 bits would wrap at 4 GiB.
  std::uint64_t copied_bytes = 0;
  std::vector<std::string> warnings;
  std::vector<ImporterStagedFile> files;
};

// The short account of a staging run. It has no list of files; that is in the manifest and the
// audit, whose paths it gives.
struct ImporterStagingExecution {
  std::string run_id;
  ImporterStagingState state = ImporterStagingState::kFailed;
  std::uint32_t staged_file_count = 0;
  std::uint64_t copied_bytes = 0;
  std::string manifest_path;
  std::string audit_artifact_path;
  // Separate from state, so the outcome of the audit write can be reported without altering that
  // of the copying. kSkipped holds until a write is recorded.
  ImporterAuditWriteStatus audit_write_status = ImporterAuditWriteStatus::kSkipped;
  std::vector<std::string> warnings;
};

struct ImporterEntityCount {
  std::string entity;
  std::uint32_t count = 0;
};

// Like ImporterEntityCount with a reason added, so that rows left behind are explained and not
// just counted.
struct ImporterDroppedCount {
  std::string entity;
  std::uint32_t count = 0;
  std::string reason;
};

struct ImporterMigrationExecution {
  std::string run_id;
  // Starts as failed; a migration that ends early must not be reported as a success by default.
  ImporterMigrationState state = ImporterMigrationState::kFailed;
  std::string summary;
  std::optional<std::string> source_database_path;
  // Null when there is no backup to name, and written as null rather than left out.
  std::optional<std::string> backup_path;
  // A list rather than a map, so entities are written in the order they were added.
  std::vector<ImporterEntityCount> imported_counts;
  std::vector<ImporterDroppedCount> dropped_counts;
  std::uint32_t warning_count = 0;
  std::vector<std::string> warnings;
  std::uint32_t audit_rows_written = 0;
};

struct ImporterRunReport {
  ImporterDryRunReport plan;
  ImporterReadiness result;
  // The optionals keep "not run" apart from "run and failed": a default execution record already
  // says failed.
  std::optional<ImporterStagingExecution> staging_execution;
  std::optional<ImporterMigrationExecution> migration_execution;
};

// Pairs each JSON key with a pointer to the member it comes from. Renaming a field leaves the key
// as it was, but a field added to the struct without a member() here is not written. The order of
// these entries should follow the struct.
constexpr auto describe_record(std::type_identity<ImporterRunConfig>) {
  using R = ImporterRunConfig;
  return record_description<R>("ImporterRunConfig", member("runId", &R::run_id),
                               member("workspaceRoot", &R::workspace_root),
                               member("workspaceDatabasePath", &R::workspace_database_path),
                               member("stagingRoot", &R::staging_root),
                               member("strictMode", &R::strict_mode));
}

// sourceKind is an enum, so its text comes from the describe_enum table above.
constexpr auto describe_record(std::type_identity<ImporterDiscoveredSource>) {
  using R = ImporterDiscoveredSource;
  return record_description<R>("ImporterDiscoveredSource", member("id", &R::id),
                               member("sourceKind", &R::source_kind), member("path", &R::path),
                               member("exists", &R::exists), member("priority", &R::priority));
}

// sources holds records in turn, so their description has to be visible too; a nested type needs
// its own describe_record.
constexpr auto describe_record(std::type_identity<ImporterDiscovery>) {
  using R = ImporterDiscovery;
  return record_description<R>("ImporterDiscovery", member("sources", &R::sources),
                               member("hasViableInput", &R::has_viable_input),
                               member("warnings", &R::warnings));
}

constexpr auto describe_record(std::type_identity<ImporterStagedFilePlan>) {
  using R = ImporterStagedFilePlan;
  return record_description<R>("ImporterStagedFilePlan", member("sourceId", &R::source_id),
                               member("sourcePath", &R::source_path),
                               member("stagedPath", &R::staged_path),
                               member("fileKind", &R::file_kind));
}

constexpr auto describe_record(std::type_identity<ImporterStagingPlan>) {
  using R = ImporterStagingPlan;
  return record_description<R>("ImporterStagingPlan", member("stagingDir", &R::staging_dir),
                               member("stagedFiles", &R::staged_files),
                               member("actions", &R::actions));
}

constexpr auto describe_record(std::type_identity<ImporterValidationTotals>) {
  using R = ImporterValidationTotals;
  return record_description<R>("ImporterValidationTotals",
                               member("discoveredSources", &R::discovered_sources),
                               member("stagedFiles", &R::staged_files),
                               member("blockingIssues", &R::blocking_issues),
                               member("warningIssues", &R::warning_issues));
}

// sourceId is optional and appears as null in issues that name no source.
constexpr auto describe_record(std::type_identity<ImporterIssue>) {
  using R = ImporterIssue;
  return record_description<R>("ImporterIssue", member("code", &R::code),
                               member("severity", &R::severity), member("message", &R::message),
                               member("sourceId", &R::source_id));
}

constexpr auto describe_record(std::type_identity<ImporterValidation>) {
  using R = ImporterValidation;
  return record_description<R>("ImporterValidation", member("totals", &R::totals),
                               member("issues", &R::issues),
                               member("isReadyForTransform", &R::is_ready_for_transform));
}

constexpr auto describe_record(std::type_identity<ImporterMappingStep>) {
  using R = ImporterMappingStep;
  return record_description<R>("ImporterMappingStep", member("id", &R::id),
                               member("sourceEntity", &R::source_entity),
                               member("targetEntity", &R::target_entity),
                               member("mode", &R::mode), member("notes", &R::notes));
}

constexpr auto describe_record(std::type_identity<ImporterDroppedSurface>) {
  using R = ImporterDroppedSurface;
  return record_description<R>("ImporterDroppedSurface", member("name", &R::name),
                               member("reason", &R::reason));
}

constexpr auto describe_record(std::type_identity<ImporterTransformPlan>) {
  using R = ImporterTransformPlan;
  return record_description<R>("ImporterTransformPlan",
                               member("targetSchemaVersion", &R::target_schema_version),
                               member("steps", &R::steps),
                               member("droppedSurfaces", &R::dropped_surfaces));
}

constexpr auto describe_record(std::type_identity<ImporterCommitBoundary>) {
  using R = ImporterCommitBoundary;
  return record_description<R>("ImporterCommitBoundary",
                               member("transactionScope", &R::transaction_scope),
                               member("rollbackStrategy", &R::rollback_strategy),
                               member("checkpointWrites", &R::checkpoint_writes));
}

// The keys follow the order in which the plan is built, from configuration through sources,
// staging and verdict to the fixed transform and commit texts.
constexpr auto describe_record(std::type_identity<ImporterDryRunReport>) {
  using R = ImporterDryRunReport;
  return record_description<R>("ImporterDryRunReport", member("version", &R::version),
                               member("config", &R::config), member("discovery", &R::discovery),
                               member("staging", &R::staging),
                               member("validation", &R::validation),
                               member("transform", &R::transform),
                               member("commitBoundary", &R::commit_boundary));
}

constexpr auto describe_record(std::type_identity<ImporterReadiness>) {
  using R = ImporterReadiness;
  return record_description<R>("ImporterReadiness", member("runId", &R::run_id),
                               member("state", &R::state), member("summary", &R::summary),
                               member("blockingIssues", &R::blocking_issues));
}

// Used by both the manifest and the audit, so a key changed here changes both files.
constexpr auto describe_record(std::type_identity<ImporterStagedFile>) {
  using R = ImporterStagedFile;
  return record_description<R>(
      "ImporterStagedFile", member("sourceId", &R::source_id),
      member("sourceKind", &R::source_kind), member("sourcePath", &R::source_path),
      member("stagedPath", &R::staged_path), member("status", &R::status),
      member("bytes", &R::bytes), member("sha256", &R::sha256),
      member("preexistingTarget", &R::preexisting_target), member("error", &R::error));
}

// Not reachable from ImporterRunReport: the manifest is a document of its own, and the run report
// only gives its path.
constexpr auto describe_record(std::type_identity<ImporterStagingManifest>) {
  using R = ImporterStagingManifest;
  return record_description<R>("ImporterStagingManifest", member("version", &R::version),
                               member("runId", &R::run_id),
                               member("generatedAtEpochMs", &R::generated_at_epoch_ms),
                               member("stagingDir", &R::staging_dir),
                               member("files", &R::files));
}

// The second document of its own, holding the file list along with the validation totals and
// warnings.
constexpr auto describe_record(std::type_identity<ImporterStagingAudit>) {
  using R = ImporterStagingAudit;
  return record_description<R>(
      "ImporterStagingAudit", member("version", &R::version), member("runId", &R::run_id),
      member("createdAtEpochMs", &R::created_at_epoch_ms),
      member("stagingState", &R::staging_state),
      member("validationBlockingIssues", &R::validation_blocking_issues),
      member("validationWarningIssues", &R::validation_warning_issues),
      member("stagedFileCount", &R::staged_file_count), member("copiedBytes", &R::copied_bytes),
      member("warnings", &R::warnings), member("files", &R::files));
}

constexpr auto describe_record(std::type_identity<ImporterStagingExecution>) {
  using R = ImporterStagingExecution;
  return record_description<R>("ImporterStagingExecution", member("runId", &R::run_id),
                               member("state", &R::state),
                               member("stagedFileCount", &R::staged_file_count),
                               member("copiedBytes", &R::copied_bytes),
                               member("manifestPath", &R::manifest_path),
                               member("auditArtifactPath", &R::audit_artifact_path),
                               member("auditWriteStatus", &R::audit_write_status),
                               member("warnings", &R::warnings));
}

constexpr auto describe_record(std::type_identity<ImporterEntityCount>) {
  using R = ImporterEntityCount;
  return record_description<R>("ImporterEntityCount", member("entity", &R::entity),
                               member("count", &R::count));
}

constexpr auto describe_record(std::type_identity<ImporterDroppedCount>) {
  using R = ImporterDroppedCount;
  return record_description<R>("ImporterDroppedCount", member("entity", &R::entity),
                               member("count", &R::count), member("reason", &R::reason));
}

constexpr auto describe_record(std::type_identity<ImporterMigrationExecution>) {
  using R = ImporterMigrationExecution;
  return record_description<R>(
      "ImporterMigrationExecution", member("runId", &R::run_id), member("state", &R::state),
      member("summary", &R::summary), member("sourceDatabasePath", &R::source_database_path),
      member("backupPath", &R::backup_path), member("importedCounts", &R::imported_counts),
      member("droppedCounts", &R::dropped_counts), member("warningCount", &R::warning_count),
      member("warnings", &R::warnings), member("auditRowsWritten", &R::audit_rows_written));
}

// The root of the run report. Except for the manifest, the audit and their staged files, the
// records above are written as parts of it, so a change to one of their keys reaches whoever reads
// the report.
constexpr auto describe_record(std::type_identity<ImporterRunReport>) {
  using R = ImporterRunReport;
  return record_description<R>("ImporterRunReport", member("plan", &R::plan),
                               member("result", &R::result),
                               member("stagingExecution", &R::staging_execution),
                               member("migrationExecution", &R::migration_execution));
}

}  // namespace qv::importer
