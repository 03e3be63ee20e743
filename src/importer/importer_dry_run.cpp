/*
 * Builds the importer's dry-run report from a set of paths, looking at the disk but creating
 * nothing on it. build_importer_dry_run lists the candidate sources, derives the staging plan from
 * that list, validates both along with the workspace database, and counts the issues into a ready
 * flag. Each step needs the result of the one before. Helpers that touch SQLite pass failures up
 * as a Result until inspect_target turns them into a blocking issue, so the report itself can be
 * returned plainly.
 */
#include "importer/importer_dry_run.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <array>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

#include "importer/import_messages.h"
#include "pdf/file_url.h"
#include "storage/sidecar_files.h"
#include "storage/sqlite.h"
#include "support/display_path.h"
#include "support/ids.h"

namespace qv::importer {
namespace {

namespace fs = std::filesystem;

// Fills the path of the local storage source, which has no file. is_file_source and plan_staging
// compare against it, so it must not equal a real path.
constexpr std::string_view kLocalStorageMarker = "browser-local-storage";
// How long a statement waits on another connection's lock before SQLite reports busy.
constexpr int kInspectionBusyTimeoutMs = 5000;

// Rows in one of these make the workspace unfit for an import. The names are joined into SQL text,
// so they have to stay fixed literals.
constexpr std::array<const char*, 5> kRuntimeTables{
    "documents", "document_sections", "ai_chat_sessions", "ai_chat_messages",
    "ai_analysis_records"};

// Existence is whatever the file system can report metadata for, a folder included.
bool path_exists(const fs::path& path) {
  // The error_code overload keeps an unreadable folder from throwing; a failed look counts as
  // absent.
  std::error_code error;
  return fs::exists(path, error) && !error;
}

ImporterDiscoveredSource file_candidate(std::string id, LegacySourceKind kind,
                                        const fs::path& path, std::uint8_t priority) {
  return {std::move(id), kind, display_path(path), path_exists(path), priority};
}

// Yields three to five sources, missing files included with exists set to false. The order is
// fixed but does not follow the priority numbers, which run 2, 1, 4, 3, 5 when all are listed.
std::vector<ImporterDiscoveredSource> discover_sources(const ImporterDryRunInputs& inputs) {
  using enum LegacySourceKind;
  const fs::path& base = inputs.legacy_app_data;
  std::vector<ImporterDiscoveredSource> sources;
  sources.push_back(file_candidate("sqlite-primary", kSqliteDatabase, base / "data" / "brisel.db", 2));
  sources.push_back(
      file_candidate("secure-settings-primary", kSecureSettings, base / "secure-settings.json", 1));
  sources.push_back(
      file_candidate("window-state-primary", kWindowState, base / "window-state.json", 4));
  // The predecessor's older builds kept their database in a sibling folder of their own.
  const fs::path parent = base.parent_path();
  // A bare relative name such as "app" has an empty parent and the root "/" is its own parent;
  // neither has a sibling folder to look in.
  if (!parent.empty() && parent != base) {
    sources.push_back(file_candidate("sqlite-legacy-rootscan", kSqliteDatabase,
                                     parent / "Tessmire" / "data" / "brisel.db", 3));
  }
  if (inputs.include_local_storage_fallback) {
    // exists is true without a look, so users of the list must test the path against the marker
    // before treating it as a file.
    sources.push_back({"localstorage-fallback", kLocalStorageFallback,
                       std::string(kLocalStorageMarker), true, 5});
  }
  return sources;
}

// Secure settings alone are enough here but not for a ready plan: validate asks separately for a
// SQLite database and blocks without one.
bool is_viable(const ImporterDiscoveredSource& source) {
  return source.exists && (source.source_kind == LegacySourceKind::kSqliteDatabase ||
                           source.source_kind == LegacySourceKind::kSecureSettings);
}

bool is_file_source(const ImporterDiscoveredSource& source) {
  return source.exists && source.path != kLocalStorageMarker;
}

// actions gets one entry per source at the same index, while staged_files holds just those to
// copy. With the primary database and window state present, the other two files missing and the
// fallback on, the actions are copy, skip, copy, skip, ignore, and two files are staged.
ImporterStagingPlan plan_staging(const std::vector<ImporterDiscoveredSource>& sources,
                                 const std::string& staging_dir) {
  ImporterStagingPlan plan{staging_dir, {}, {}};
  for (const ImporterDiscoveredSource& source : sources) {
    if (!source.exists) {
      plan.actions.push_back(ImporterStagingAction::kSkipMissing);
    } else if (source.path == kLocalStorageMarker) {
      plan.actions.push_back(ImporterStagingAction::kIgnoreUnsupported);
    } else {
      plan.actions.push_back(ImporterStagingAction::kCopy);
    }
    if (is_file_source(source)) {
      // Named by source id, since both database candidates are called brisel.db and would
      // otherwise share one staged path.
      plan.staged_files.push_back(
          {source.id, source.path, staging_dir + "/" + source.id, source.source_kind});
    }
  }
  return plan;
}

ImporterIssue issue(std::string code, ImporterIssueSeverity severity, std::string message) {
  return {std::move(code), severity, std::move(message), std::nullopt};
}

// Percent-escaping the path keeps a "?" or "#" in a folder name from being read as URI
// parameters.
Result<storage::SqliteConnection> open_for_inspection(const fs::path& database) {
  QV_TRY_STATUS(storage::require_regular_database_files(database));
  const std::string url = QV_TRY(pdf::file_url_from_path(database));
  // Immutable keeps the look from creating the -wal and -shm companions; but when a -wal is
  // there (the workspace is open elsewhere, or was not closed cleanly) rows committed in it
  // would be missed, so the database is then read through its companions.
  fs::path wal = database;
  // += extends the file name to "x.db-wal"; the / operator would look inside a folder called x.db.
  wal += "-wal";
  const std::string parameters = path_exists(wal) ? "?mode=ro" : "?mode=ro&immutable=1";
  auto connection = storage::open_sqlite(url + parameters, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
  if (!connection) return connection;
  sqlite3_busy_timeout(connection->get(), kInspectionBusyTimeoutMs);
  return connection;
}

struct TableCounts {
  std::vector<std::pair<std::string, std::uint32_t>> runtime;
  std::uint32_t migration_audit = 0;
};

// One connection serves all the counts, and the first failure ends the call, so no partial set
// reaches the caller. A table that is not there counts as 0.
Result<TableCounts> count_target_tables(const fs::path& database) {
  auto connection = open_for_inspection(database);
  if (!connection) {
    return failure(fill_message(kOpenTargetForInspectionFailed,
                                {{"path", display_path(database)}, {"cause", connection.error()}}));
  }
  TableCounts counts;
  for (const char* table : kRuntimeTables) {
    const std::uint32_t rows = QV_TRY(count_optional_table_rows(connection->get(), table));
    counts.runtime.emplace_back(table, rows);
  }
  counts.migration_audit = QV_TRY(count_optional_table_rows(connection->get(), "migration_audit"));
  return counts;
}

// A database file that does not exist yet raises no issue. One that cannot be read blocks, because
// whether it is empty is then unknown.
void inspect_target(const fs::path& database, std::vector<ImporterIssue>& issues) {
  if (!path_exists(database)) return;
  auto counts = count_target_tables(database);
  if (!counts) {
    issues.push_back(issue("target_workspace_inspection_failed", ImporterIssueSeverity::kBlocking,
                           "Unable to inspect the target workspace database before migration: " +
                               counts.error()));
    return;
  }
  std::vector<std::string> filled;
  for (const auto& [table, rows] : counts->runtime) {
    // Three documents and one chat session give "documents=3, ai_chat_sessions=1".
    if (rows > 0) filled.push_back(fmt::format("{}={}", table, rows));
  }
  if (!filled.empty()) {
    issues.push_back(issue(
        "target_workspace_not_empty", ImporterIssueSeverity::kBlocking,
        fmt::format("Target workspace already contains imported runtime data ({}). Start from a "
                    "clean workspace database before running this migration slice.",
                    fmt::join(filled, ", "))));
  }
  // Audit rows alone only warn, so a workspace with past runs but empty runtime tables can still
  // be ready.
  if (counts->migration_audit > 0) {
    issues.push_back(issue("existing_migration_audit_history", ImporterIssueSeverity::kWarning,
                           fmt::format("Target workspace already contains {} migration_audit "
                                       "row(s). Review prior runs before importing again.",
                                       counts->migration_audit)));
  }
}

// Collects every problem instead of stopping at the first. With no legacy files and no workspace
// database there are two blocking issues and one warning, or three blocking issues in strict mode.
std::vector<ImporterIssue> validate(const ImporterDiscovery& discovery,
                                    const ImporterStagingPlan& staging,
                                    const ImporterDryRunInputs& inputs) {
  std::vector<ImporterIssue> issues;
  using enum ImporterIssueSeverity;
  if (!discovery.has_viable_input) {
    issues.push_back(
        issue("missing_viable_source", kBlocking, "No viable legacy source found for migration."));
  }
  const bool has_sqlite = std::ranges::any_of(discovery.sources, [](const auto& source) {
    return source.exists && source.source_kind == LegacySourceKind::kSqliteDatabase;
  });
  if (!has_sqlite) {
    issues.push_back(issue("missing_sqlite_source", kBlocking,
                           "No legacy SQLite database was discovered. The current execution slice "
                           "only commits staged SQLite content into the desktop workspace."));
  }
  if (staging.staged_files.empty()) {
    issues.push_back(issue("empty_staging_set", inputs.strict_mode ? kBlocking : kWarning,
                           "No file-based source was staged for migration."));
  }
  inspect_target(inputs.workspace_database, issues);
  return issues;
}

// Counts before the issues are moved into the result. Two warnings and nothing blocking is ready;
// a single blocking issue is not. kInfo would fall in neither total.
ImporterValidation summarise(std::vector<ImporterIssue> issues, std::uint32_t sources,
                             std::uint32_t staged_files) {
  const auto count = [&](ImporterIssueSeverity severity) {
    return static_cast<std::uint32_t>(
        std::ranges::count(issues, severity, &ImporterIssue::severity));
  };
  ImporterValidationTotals totals{sources, staged_files, count(ImporterIssueSeverity::kBlocking),
                                  count(ImporterIssueSeverity::kWarning)};
  const bool ready = totals.blocking_issues == 0;
  return {totals, std::move(issues), ready};
}

// The same for every run, whatever was discovered. The leading 2 fills target_schema_version by
// position.
ImporterTransformPlan transform_plan() {
  using enum LegacyImportAction;
  return {
      2,
      {{"users_to_workspace", "users", "workspace_metadata", kMergeIntoWorkspace,
        "Choose a single owner snapshot and collapse identity into workspace scope."},
       {"resumes_to_documents", "resumes", "documents", kImportWithTransform,
        "Drop share fields and normalize optional targets."},
       {"sections_to_document_sections", "resume_sections", "document_sections",
        kImportWithTransform, "Repair malformed section JSON content and emit audit warnings."},
       {"chat_to_ai_history", "chat_sessions + chat_messages",
        "ai_chat_sessions + ai_chat_messages", kImportAsIs,
        "Preserve role/content/metadata and relink to migrated document ids."},
       {"analysis_to_ai_analysis_records", "jd_analyses + grammar_checks", "ai_analysis_records",
        kImportWithTransform, "Map analysis type and preserve score/result payloads."},
       {"secure_settings_to_workspace_secrets", "secure-settings.json",
        "workspace secrets manifest + vault fallback", kImportWithTransform,
        "Recover plaintext legacy secrets when possible and preserve encrypted safeStorage blobs "
        "for follow-up migration."},
       {"window_state_to_workspace_settings", "window-state.json",
        "workspace_settings.window_state_json", kImportWithTransform,
        "Normalize legacy bounds into a safe desktop window-state payload."}},
      {{"resume_shares", "Public share surface is removed from desktop-first scope."},
       {"auth_accounts runtime usage", "Desktop runtime does not keep OAuth session model."}}};
}

// Text for the report only; no checkpoint is written here.
ImporterCommitBoundary commit_boundary() {
  return {"workspace-db + migration-audit + secrets-adapter",
          ImporterRollbackStrategy::kTransactionRollbackAndBackupRestore,
          {"migration_audit.run_started", "migration_audit.validation_completed",
           "migration_audit.commit_completed"}};
}

}  // namespace

ImporterDryRunReport build_importer_dry_run(const ImporterDryRunInputs& inputs) {
  // A new id on each call gives each plan a staging path of its own; the folder is named here, not
  // created.
  const std::string run_id = new_uuid_v4();
  const std::string staging_root =
      display_path(inputs.workspace_root / "imports" / "staging" / run_id);

  ImporterDiscovery discovery{discover_sources(inputs), false, {}};
  discovery.has_viable_input = std::ranges::any_of(discovery.sources, is_viable);
  if (!discovery.has_viable_input) {
    discovery.warnings.push_back(
        "No viable SQLite or secure settings source discovered. Importer remains dry-run only.");
  }
  ImporterStagingPlan staging = plan_staging(discovery.sources, staging_root);
  std::vector<ImporterIssue> issues = validate(discovery, staging, inputs);
  ImporterValidation validation =
      summarise(std::move(issues), static_cast<std::uint32_t>(discovery.sources.size()),
                static_cast<std::uint32_t>(staging.staged_files.size()));

  ImporterRunConfig config{run_id, display_path(inputs.workspace_root),
                           display_path(inputs.workspace_database), staging_root,
                           inputs.strict_mode};
  // Filled by position, so the member order of ImporterDryRunReport matters; the 1 is its version.
  // discovery and staging are moved out only now, after validation has read them.
  return {1,
          std::move(config),
          std::move(discovery),
          std::move(staging),
          std::move(validation),
          transform_plan(),
          commit_boundary()};
}

Result<bool> legacy_table_exists(sqlite3* connection, const std::string& table) {
  // The lambda catches the early returns of QV_TRY, so a failure to prepare, bind or step gets the
  // same message with the table name.
  const auto inspect = [&]() -> Result<bool> {
    auto statement = QV_TRY(storage::prepare(
        connection, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?"));
    QV_TRY_STATUS(storage::bind_text(statement.get(), 1, table));
    const bool has_row = QV_TRY(storage::step(statement.get()));
    // COUNT(*) yields a row even when nothing matches, so having none is an error and not a
    // missing table.
    if (!has_row) return failure(sqlite3_errmsg(connection));
    const std::int64_t count = QV_TRY(storage::column_int64(statement.get(), 0));
    return count > 0;
  };
  auto exists = inspect();
  if (!exists) {
    return failure(
        fill_message(kInspectLegacyTableFailed, {{"table", table}, {"cause", exists.error()}}));
  }
  return exists;
}

Result<std::uint32_t> count_optional_table_rows(sqlite3* connection, const std::string& table) {
  if (!QV_TRY(legacy_table_exists(connection, table))) return 0u;
  auto count = storage::query_optional_int64(connection, "SELECT COUNT(*) FROM " + table);
  // Either the query failed and carries its own text, or it gave no value and the connection's
  // message has to serve.
  if (!count || !*count) {
    const std::string cause = count ? sqlite3_errmsg(connection) : count.error();
    return failure(fill_message(kCountOptionalTableFailed, {{"table", table}, {"cause", cause}}));
  }
  // Fits the count into 32 bits: 5,000,000,000 rows become 4,294,967,295 instead of wrapping to
  // 705,032,704.
  return static_cast<std::uint32_t>(std::clamp<std::int64_t>(**count, 0, std::numeric_limits<std::uint32_t>::max()));
}

}  // namespace qv::importer
