/*
 * Stores an import input as a new document with its sections and returns the stored result. Absent
 * optional fields are filled with defaults while the values are bound. The document row, the
 * sections, the read-back and the commit follow in that order within one transaction, so a failure
 * at any step returns before the commit.
 */
#include <string>

#include "storage/documents/content_json.h"
#include "storage/documents/document_commands.h"
#include "storage/documents/statement_binding.h"
#include "storage/documents/transaction.h"
#include "storage/sqlite.h"
#include "storage/storage_messages.h"
#include "storage/workspace_database.h"
#include "support/clock.h"
#include "support/ids.h"
#include "support/unicode_trim.h"

namespace qv::documents {
namespace {

// Reduces free text to two values. " batch " is trimmed and gives "batch"; "Batch", an empty text
// or no value gives "manual", because the comparison is case-sensitive.
std::string resolve_origin(const std::optional<std::string>& origin) {
  return origin && support::trim_unicode_whitespace(*origin) == "batch" ? "batch" : "manual";
}

// Needs the document row inserted beforehand and the caller's transaction open, since a failure
// midway leaves the earlier sections inserted.
Status insert_sections(sqlite3* connection, const ImportDocumentInput& input,
                       const std::string& document_id, std::int64_t now) {
  auto statement = storage::prepare(
      connection,
      "INSERT INTO document_sections (\nid, document_id, section_type, title, sort_order, "
      "visible,\ncontent_json, created_at_epoch_ms, updated_at_epoch_ms\n) VALUES (?1, ?2, ?3, "
      "?4, ?5, ?6, ?7, ?8, ?8)");
  if (!statement)
    return failure(fill_message(storage::kImportSectionFailed, "cause", statement.error()));
  // Counts all sections, including those with an explicit order. Orders of none, 5, none are
  // stored as 0, 5, 2. Equal values are not separated: 1 followed by none gives 1 and 1.
  std::int32_t position = 0;
  for (const ImportSectionInput& section : input.sections) {
    const std::string section_id = new_uuid_v4();
    const std::string content = canonical_content_json(section.content);
    auto inserted = run_with(statement->get(),
                             {section_id, document_id, section.section_type, section.title,
                              std::int64_t{section.sort_order.value_or(position)},
                              std::int64_t{section.visible.value_or(true) ? 1 : 0}, content, now});
    if (!inserted)
      return failure(fill_message(storage::kImportSectionFailed, "cause", inserted.error()));
    ++position;
  }
  return {};
}

}  // namespace

// A new id is made on each call, so importing the same input twice yields two documents.
Result<DocumentRecord> import_document(const ImportDocumentInput& input, platform::AppHandle& app) {
  auto connection = QV_TRY(storage::open_workspace_database(app));
  // Read before the transaction begins, so a clock failure returns with nothing to undo.
  const std::int64_t now = QV_TRY(now_epoch_ms());
  const std::string document_id = new_uuid_v4();

  // The document and all its sections land together or not at all.
  auto transaction = Transaction::begin(connection.get(), "BEGIN DEFERRED");
  if (!transaction)
    return failure(fill_message(storage::kStartImportFailed, "cause", transaction.error()));

  auto statement = storage::prepare(
      connection.get(),
      "INSERT INTO documents (\nid, title, template, language, theme_json, is_default,\n"
      "target_job_title, target_company, origin, created_at_epoch_ms, updated_at_epoch_ms\n"
      ") VALUES (?1, ?2, ?3, ?4, ?5, 0, ?6, ?7, ?8, ?9, ?9)");
  Status inserted = statement ? Status() : failure(statement.error());
  if (inserted) {
    // value_or replaces absent values and nothing else: a template given as an empty string is
    // stored empty, not as "classic".
    inserted = run_with(statement->get(),
                        {document_id, input.title, input.template_name.value_or("classic"),
                         input.language.value_or("zh"), input.theme_json.value_or("{}"),
                         text_or_null(input.target_job_title), text_or_null(input.target_company),
                         resolve_origin(input.origin), now});
  }
  if (!inserted)
    return failure(fill_message(storage::kImportDocumentFailed, "cause", inserted.error()));

  QV_TRY_STATUS(insert_sections(connection.get(), input, document_id, now));
  // Read through the same connection, which already sees the uncommitted rows, so the caller gets
  // the stored values with defaults filled in.
  auto record = QV_TRY(read_document_record(connection.get(), document_id));
  if (!record) return failure(fill_message(storage::kImportedDocumentNotFound, "id", document_id));
  if (auto committed = transaction->commit(); !committed) {
    return failure(fill_message(storage::kCommitImportedFailed, "cause", committed.error()));
  }
  return std::move(*record);
}

}  // namespace qv::documents
