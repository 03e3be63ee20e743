/*
 * Writes the rows read from a legacy workspace into the workspace database as one SQLite
 * transaction, with audit rows that tell how far the run came and how much it moved.
 * commit_legacy_import opens and configures the connection, begins the transaction, hands the work
 * to write_everything, then commits or rolls back. write_everything sends each row type through
 * its insert function, all of which share insert_rows, and an AuditWriter counts the audit rows on
 * the way. The first failure stops the sequence, so the order of the calls decides what has been
 * touched by then. Vault values written by the secrets step are not undone by ROLLBACK; the
 * journal carries what the caller needs for that.
 */
#include "importer/migration_commit.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <utility>

#include "importer/import_messages.h"
#include "importer/migration_audit.h"
#include "storage/sqlite.h"
#include "storage/workspace_database.h"
#include "storage/workspace_database_gate.h"
#include "support/clock.h"
#include "support/json_writer.h"

namespace qv::importer {
namespace {

// A missing value becomes SQL NULL, while a present but empty string is still bound as text, so
// the two stay distinct on the way into the database.
Status bind_optional_text(sqlite3_stmt* statement, int index, const std::optional<std::string>& text) {
  return text ? storage::bind_text(statement, index, *text) : storage::bind_null(statement, index);
}

// Zero is a value here and not a gap: a score of 0 is bound as 0, and only an empty optional gives
// NULL.
Status bind_optional_int(sqlite3_stmt* statement, int index, const std::optional<std::int64_t>& value) {
  return value ? storage::bind_int64(statement, index, *value) : storage::bind_null(statement, index);
}

// One prepared statement, run once per row; the first failing row names its id in `failed`.
template <typename Row>
Status insert_rows(sqlite3* connection, std::string_view sql, const std::vector<Row>& rows,
                   std::string_view failed,
                   const std::function<Status(sqlite3_stmt*, const Row&)>& bind) {
  // The statement is prepared before the loop, but its failure is reported from inside it, because
  // the message needs a row id to fill in. If preparing fails, the first row therefore gets the
  // blame with the prepare error as cause; with no rows the result is not looked at and the call
  // succeeds.
  auto statement = storage::prepare(connection, sql);
  for (const Row& row : rows) {
    const auto insert_one = [&]() -> Status {
      if (!statement) return failure(statement.error());
      // A statement that has run must be reset before SQLite accepts new bindings for it. Reset
      // keeps the old bindings, so they are cleared as well: a parameter the binder left out would
      // be NULL and not the previous row's value.
      sqlite3_reset(statement->get());
      sqlite3_clear_bindings(statement->get());
      QV_TRY_STATUS(bind(statement->get(), row));
      return storage::run_to_completion(statement->get());
    };
    if (auto inserted = insert_one(); !inserted) {
      // Rows inserted before the failing one stay in the open transaction. Nothing is undone here;
      // the caller's rollback removes them.
      return failure(fill_message(failed, {{"id", row.id}, {"cause", inserted.error()}}));
    }
  }
  return {};
}

Status insert_documents(sqlite3* connection, const std::vector<LegacyDocumentRow>& rows) {
  // is_default is the literal 0, so an imported document never arrives as the default one. Because
  // that column takes no parameter, the numbers run on past it: ?5 is theme_json and ?6 is already
  // target_job_title. Keep the column list, the placeholders and the bind calls in step when a
  // column is added.
  return insert_rows<LegacyDocumentRow>(
      connection,
      "INSERT INTO documents(id, title, template, language, theme_json, is_default, "
      "target_job_title, target_company, created_at_epoch_ms, updated_at_epoch_ms) "
      "VALUES(?1, ?2, ?3, ?4, ?5, 0, ?6, ?7, ?8, ?9)",
      rows, kInsertDocumentFailed, [](sqlite3_stmt* s, const LegacyDocumentRow& row) -> Status {
        QV_TRY_STATUS(storage::bind_text(s, 1, row.id));
        QV_TRY_STATUS(storage::bind_text(s, 2, row.title));
        QV_TRY_STATUS(storage::bind_text(s, 3, row.template_id));
        QV_TRY_STATUS(storage::bind_text(s, 4, row.language));
        QV_TRY_STATUS(storage::bind_text(s, 5, row.theme_json));
        QV_TRY_STATUS(bind_optional_text(s, 6, row.target_job_title));
        QV_TRY_STATUS(bind_optional_text(s, 7, row.target_company));
        QV_TRY_STATUS(storage::bind_int64(s, 8, row.created_at_epoch_ms));
        return storage::bind_int64(s, 9, row.updated_at_epoch_ms);
      });
}

Status insert_sections(sqlite3* connection, const std::vector<LegacySectionRow>& rows) {
  // Each section names its document through document_id, which is why write_everything runs this
  // after insert_documents.
  return insert_rows<LegacySectionRow>(
      connection,
      "INSERT INTO document_sections(id, document_id, section_type, title, sort_order, visible, "
      "content_json, created_at_epoch_ms, updated_at_epoch_ms) "
      "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
      rows, kInsertSectionFailed, [](sqlite3_stmt* s, const LegacySectionRow& row) -> Status {
        QV_TRY_STATUS(storage::bind_text(s, 1, row.id));
        QV_TRY_STATUS(storage::bind_text(s, 2, row.document_id));
        QV_TRY_STATUS(storage::bind_text(s, 3, row.section_type));
        QV_TRY_STATUS(storage::bind_text(s, 4, row.title));
        QV_TRY_STATUS(storage::bind_int64(s, 5, row.sort_order));
        // SQLite has no boolean storage type, so the flag is stored as the integer 1 or 0.
        QV_TRY_STATUS(storage::bind_int64(s, 6, row.visible ? 1 : 0));
        QV_TRY_STATUS(storage::bind_text(s, 7, row.content_json));
        QV_TRY_STATUS(storage::bind_int64(s, 8, row.created_at_epoch_ms));
        return storage::bind_int64(s, 9, row.updated_at_epoch_ms);
      });
}

Status insert_chat_sessions(sqlite3* connection, const std::vector<LegacyChatSessionRow>& rows) {
  // Must run before insert_chat_messages, whose rows refer to these ids through session_id.
  return insert_rows<LegacyChatSessionRow>(
      connection,
      "INSERT INTO ai_chat_sessions(id, document_id, title, created_at_epoch_ms, "
      "updated_at_epoch_ms) VALUES(?1, ?2, ?3, ?4, ?5)",
      rows, kInsertChatSessionFailed,
      [](sqlite3_stmt* s, const LegacyChatSessionRow& row) -> Status {
        QV_TRY_STATUS(storage::bind_text(s, 1, row.id));
        QV_TRY_STATUS(storage::bind_text(s, 2, row.document_id));
        QV_TRY_STATUS(storage::bind_text(s, 3, row.title));
        QV_TRY_STATUS(storage::bind_int64(s, 4, row.created_at_epoch_ms));
        return storage::bind_int64(s, 5, row.updated_at_epoch_ms);
      });
}

Status insert_chat_messages(sqlite3* connection, const std::vector<LegacyChatMessageRow>& rows) {
  // A message is tied to its session only; it carries no document id of its own, so the link to a
  // document goes through the session row.
  return insert_rows<LegacyChatMessageRow>(
      connection,
      "INSERT INTO ai_chat_messages(id, session_id, role, content, metadata_json, "
      "created_at_epoch_ms) VALUES(?1, ?2, ?3, ?4, ?5, ?6)",
      rows, kInsertChatMessageFailed,
      [](sqlite3_stmt* s, const LegacyChatMessageRow& row) -> Status {
        QV_TRY_STATUS(storage::bind_text(s, 1, row.id));
        QV_TRY_STATUS(storage::bind_text(s, 2, row.session_id));
        QV_TRY_STATUS(storage::bind_text(s, 3, row.role));
        QV_TRY_STATUS(storage::bind_text(s, 4, row.content));
        QV_TRY_STATUS(storage::bind_text(s, 5, row.metadata_json));
        return storage::bind_int64(s, 6, row.created_at_epoch_ms);
      });
}

Status insert_analyses(sqlite3* connection, const std::vector<LegacyAnalysisRow>& rows) {
  return insert_rows<LegacyAnalysisRow>(
      connection,
      "INSERT INTO ai_analysis_records(id, document_id, analysis_type, payload_json, score, "
      "issue_count, target_job_title, target_company, created_at_epoch_ms) "
      "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
      rows, kInsertAnalysisFailed, [](sqlite3_stmt* s, const LegacyAnalysisRow& row) -> Status {
        QV_TRY_STATUS(storage::bind_text(s, 1, row.id));
        QV_TRY_STATUS(storage::bind_text(s, 2, row.document_id));
        QV_TRY_STATUS(storage::bind_text(s, 3, row.analysis_type));
        QV_TRY_STATUS(storage::bind_text(s, 4, row.payload_json));
        // Score and issue count are optional in the legacy row, and NULL keeps "not recorded"
        // apart from a real 0.
        QV_TRY_STATUS(bind_optional_int(s, 5, row.score));
        QV_TRY_STATUS(bind_optional_int(s, 6, row.issue_count));
        QV_TRY_STATUS(bind_optional_text(s, 7, row.target_job_title));
        QV_TRY_STATUS(bind_optional_text(s, 8, row.target_company));
        return storage::bind_int64(s, 9, row.created_at_epoch_ms);
      });
}

JsonValue warnings_json(const ImportWarnings& warnings) { return JsonValue(warnings); }

// Writes the commit's audit rows, counting them.
struct AuditWriter {
  // The connection is borrowed, and the two views point into the report and the staged input, so a
  // writer must not outlive the call that was given them.
  sqlite3* connection;
  std::string_view run_id;
  std::string_view staged_path;
  std::uint32_t written = 0;

  Status row(std::string_view source_kind, std::string_view source_path, std::string_view status,
             std::int64_t imported, std::int64_t dropped, std::int64_t warning_count,
             const JsonValue& details) {
    // The text needs a name of its own because the audit row is handed a view of it, which has to
    // stay valid until the insert returns.
    const std::string details_json = write_compact_json(details);
    auto inserted = insert_migration_audit_row(
        connection, {run_id, source_kind, source_path, status, imported, dropped, warning_count,
                     details_json});
    if (!inserted) {
      // A clock drift error is passed on word for word, so its prefix stays at the front of the
      // message. Other causes are wrapped in the audit failure message.
      if (inserted.error().starts_with("clock drift detected: ")) return inserted;
      return failure(fill_message(kInsertMigrationAuditRowFailed, "cause", inserted.error()));
    }
    // Counted only after the insert succeeded, so the number matches the rows this writer put into
    // the transaction.
    ++written;
    return {};
  }

  // The warning count is the length of the whole list at the time of the call, not the warnings of
  // this table. With 3 warnings collected before the inserts, each of the five table rows records
  // 3.
  Status imported(std::string_view table, std::size_t count, const ImportWarnings& warnings) {
    return row(table, staged_path, "imported", static_cast<std::int64_t>(count), 0,
               static_cast<std::int64_t>(warnings.size()),
               {{"entity", table}, {"importedCount", count}});
  }
};

// Tables with nothing to import are listed too, with count 0, so the array has the same five
// entries in the same order for each run. Two documents give a first element of count 2 and entity
// "documents".
JsonValue imported_counts_json(const LegacyImportRows& rows) {
  JsonValue counts = JsonValue::array();
  const std::pair<const char*, std::size_t> tables[] = {
      {"documents", rows.documents.size()},         {"document_sections", rows.sections.size()},
      {"ai_chat_sessions", rows.chat_sessions.size()}, {"ai_chat_messages", rows.chat_messages.size()},
      {"ai_analysis_records", rows.analysis_records.size()}};
  for (const auto& [entity, count] : tables) counts.push_back({{"count", count}, {"entity", entity}});
  return counts;
}

// Bundles references for the length of one write_everything call and owns nothing. The report,
// input and rows are read only, while warnings, journal and store are changed by the secrets step,
// and the caller sees those changes even when the commit fails.
struct CommitContext {
  const ImporterDryRunReport& report;
  const StagedMigrationInput& input;
  const LegacyImportRows& rows;
  ImportWarnings& warnings;
  VaultWriteJournal& journal;
  platform::CredentialStore& store;
};

// Expects an open transaction and leaves ending it to the caller; returning early on an error is
// enough, since the caller then rolls back. Without optional parts it writes 8 audit rows: two
// checkpoints, five tables and the closing one. Window state, secrets and two dropped entities
// would make that 12.
Result<LegacyImportCommitOutcome> write_everything(sqlite3* connection, const CommitContext& c) {
  LegacyImportCommitOutcome outcome;
  AuditWriter audit{connection, c.report.config.run_id, c.input.staged_path};
  const LegacyImportRows& rows = c.rows;
  QV_TRY_STATUS(audit.row("sqlite_database", c.input.staged_path, "run_started", 0, 0, 0,
                          {{"priority", c.input.priority},
                           {"selectedSourceId", c.input.source_id},
                           {"selectedSourcePath", c.input.source_path},
                           {"stagedSourcePath", c.input.staged_path}}));
  QV_TRY_STATUS(audit.row("migration", c.input.staged_path, "validation_completed", 0, 0,
                          static_cast<std::int64_t>(c.warnings.size()),
                          {{"documentsReady", rows.documents.size()},
                           {"sectionsReady", rows.sections.size()},
                           {"warnings", warnings_json(c.warnings)}}));
  // Parents go in before the rows that name their ids: documents first, then sections and chat
  // sessions, then messages. The connection has foreign keys switched on, so a child inserted
  // ahead of its parent could be refused at once.
  QV_TRY_STATUS(insert_documents(connection, rows.documents));
  QV_TRY_STATUS(audit.imported("documents", rows.documents.size(), c.warnings));
  QV_TRY_STATUS(insert_sections(connection, rows.sections));
  QV_TRY_STATUS(audit.imported("document_sections", rows.sections.size(), c.warnings));
  QV_TRY_STATUS(insert_chat_sessions(connection, rows.chat_sessions));
  QV_TRY_STATUS(audit.imported("ai_chat_sessions", rows.chat_sessions.size(), c.warnings));
  QV_TRY_STATUS(insert_chat_messages(connection, rows.chat_messages));
  QV_TRY_STATUS(audit.imported("ai_chat_messages", rows.chat_messages.size(), c.warnings));
  QV_TRY_STATUS(insert_analyses(connection, rows.analysis_records));
  QV_TRY_STATUS(audit.imported("ai_analysis_records", rows.analysis_records.size(), c.warnings));

  if (rows.window_state_json) {
    // The clock is read before the update closure, so a clock error is returned as it is and does
    // not get wrapped as a failure to persist the window state.
    const std::int64_t now = QV_TRY(now_epoch_ms());
    const auto update = [&]() -> Status {
      auto statement = QV_TRY(storage::prepare(connection,
                                               "UPDATE workspace_settings SET window_state_json = "
                                               "?1, updated_at_epoch_ms = ?2 WHERE id = 1"));
      QV_TRY_STATUS(storage::bind_text(statement.get(), 1, *rows.window_state_json));
      QV_TRY_STATUS(storage::bind_int64(statement.get(), 2, now));
      return storage::run_to_completion(statement.get());
    };
    if (auto updated = update(); !updated) {
      return failure(fill_message(kPersistWindowStateFailed, "cause", updated.error()));
    }
    // The audit row names the file the state came from when that is known, and otherwise the
    // staged database.
    const std::string source =
        rows.window_state_source_path ? rows.window_state_source_path->string() : c.input.staged_path;
    QV_TRY_STATUS(audit.row("window_state", source, "imported", 1, 0,
                            static_cast<std::int64_t>(c.warnings.size()),
                            {{"entity", "workspace_settings.window_state_json"},
                             {"windowStateJson", *rows.window_state_json}}));
    outcome.window_state_applied = true;
  }

  if (rows.secure_settings_source_path) {
    // From here on the vault may change, and ROLLBACK cannot reach it. Standing after the table
    // inserts, this step is not reached when one of them fails, so such a failure leaves the vault
    // as it was. An error later than this needs the journal to put the old values back.
    const auto summary = QV_TRY(import_legacy_secure_settings(
        std::filesystem::path(c.report.config.workspace_root), *rows.secure_settings_source_path,
        c.journal, c.store));
    // Joined to the shared list so that the closing audit row counts them too, while the secrets
    // row below counts only its own. With 2 earlier warnings and 1 from this step, the secrets row
    // records 1 and the closing row 3.
    c.warnings.insert(c.warnings.end(), summary.warnings.begin(), summary.warnings.end());
    QV_TRY_STATUS(audit.row("workspace_secrets", rows.secure_settings_source_path->string(),
                            "imported", summary.imported_secret_count + summary.opaque_secret_count,
                            0, static_cast<std::int64_t>(summary.warnings.size()),
                            {{"entity", "workspace_secrets"},
                             {"importedKeys", summary.imported_keys},
                             {"importedSecretCount", summary.imported_secret_count},
                             {"opaqueKeys", summary.opaque_keys},
                             {"opaqueSecretCount", summary.opaque_secret_count},
                             {"warnings", summary.warnings}}));
    outcome.imported_secret_count = summary.imported_secret_count;
    outcome.opaque_secret_count = summary.opaque_secret_count;
  }

  JsonValue dropped = JsonValue::array();
  std::int64_t dropped_total = 0;
  // One audit row per dropped entity, plus a running total for the closing row: entries of 4 and 7
  // give two rows and a total of 11.
  for (const ImporterDroppedCount& entry : rows.dropped_counts) {
    QV_TRY_STATUS(audit.row(entry.entity, c.input.staged_path, "dropped_runtime_surface", 0,
                            entry.count, 0, {{"entity", entry.entity}, {"reason", entry.reason}}));
    dropped.push_back({{"count", entry.count}, {"entity", entry.entity}, {"reason", entry.reason}});
    dropped_total += entry.count;
  }
  // Only rows of the five tables count; window state and secrets have audit rows of their own. For
  // example 2 documents, 5 sections, 1 session and 8 messages without analyses give 16.
  const std::size_t imported_total = rows.documents.size() + rows.sections.size() +
                                     rows.chat_sessions.size() + rows.chat_messages.size() +
                                     rows.analysis_records.size();
  // Written before COMMIT and inside the same transaction, so the row becomes visible only if the
  // commit it announces succeeds.
  QV_TRY_STATUS(audit.row("migration", c.input.staged_path, "commit_completed",
                          static_cast<std::int64_t>(imported_total), dropped_total,
                          static_cast<std::int64_t>(c.warnings.size()),
                          {{"droppedCounts", dropped},
                           {"importedCounts", imported_counts_json(rows)},
                           {"warnings", warnings_json(c.warnings)}}));
  outcome.audit_rows_written = audit.written;
  return outcome;
}

// SQLite may have ended the transaction itself on the failure (a full disk, an I/O error): that
// is a rollback too.
bool roll_back(sqlite3* connection) {
  // A non-zero autocommit flag means that no transaction is open. It has to be tested first, since
  // ROLLBACK without a transaction is an error in SQLite and would make a finished rollback look
  // like a failed one.
  return sqlite3_get_autocommit(connection) != 0 ||
         storage::execute_batch(connection, "ROLLBACK").has_value();
}

}  // namespace

LegacyImportCommitAttempt commit_legacy_import(const ImporterDryRunReport& report,
                                               const StagedMigrationInput& sqlite_input,
                                               const LegacyImportRows& rows,
                                               ImportWarnings& warnings, VaultWriteJournal& journal,
                                               platform::CredentialStore& store) {
  // The share is taken before the file is opened, and lives in this variable until the connection
  // can carry it.
  storage::WorkspaceDatabaseShare share = storage::share_workspace_database();
  auto connection = storage::open_sqlite(
      report.config.workspace_database_path,
      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX);
  if (!connection) {
    // No transaction has begun yet, so there is nothing of the migration in the database and the
    // attempt counts as rolled back.
    return {failure(fill_message(kOpenDatabaseForCommitFailed, "cause", connection.error())), true};
  }
  // The connection's deleter now owns the share, so it lasts as long as the connection does, on
  // each return path below.
  connection->get_deleter().hold = std::move(share);
  sqlite3* db = connection->get();
  sqlite3_busy_timeout(db, storage::kBusyTimeoutMs);
  // These must precede BEGIN: inside a transaction SQLite ignores a change of foreign_keys and
  // refuses a switch to WAL.
  if (auto configured = storage::execute_batch(
          db, "PRAGMA journal_mode = WAL; PRAGMA foreign_keys = ON; PRAGMA synchronous = NORMAL;");
      !configured) {
    return {failure(fill_message(kConfigureDatabaseForCommitFailed, "cause", configured.error())),
            true};
  }
  // A deferred transaction takes no lock until its first statement touches the database, so
  // contention shows up as an error from write_everything and not here.
  if (auto begun = storage::execute_batch(db, "BEGIN DEFERRED"); !begun) {
    return {failure(fill_message(kStartMigrationTransactionFailed, "cause", begun.error())),
            roll_back(db)};
  }
  auto outcome = write_everything(db, {report, sqlite_input, rows, warnings, journal, store});
  if (!outcome) {
    const bool rolled_back = roll_back(db);
    return {std::move(outcome), rolled_back};
  }
  // A failed COMMIT, for instance on a busy database, can leave the transaction open, hence the
  // explicit rollback and the report of whether it worked.
  if (auto committed = storage::execute_batch(db, "COMMIT"); !committed) {
    const bool rolled_back = roll_back(db);
    return {failure(fill_message(kCommitMigrationTransactionFailed, "cause", committed.error())),
            rolled_back};
  }
  // The flag has a meaning only after a failure, so it is false here.
  return {std::move(outcome), false};
}

}  // namespace qv::importer
