/*
 * Creates a resume from optional input: fills the gaps with defaults, inserts the document row,
 * adds the starter sections and returns both. The sections are read back from the database, while
 * the summary is the one built here. One time value, taken before the transaction starts, serves
 * the row and its sections.
 */
#include <string>

#include "storage/documents/document_commands.h"
#include "storage/documents/starter_sections.h"
#include "storage/documents/statement_binding.h"
#include "storage/documents/transaction.h"
#include "storage/sqlite.h"
#include "storage/storage_messages.h"
#include "storage/workspace_database.h"
#include "support/clock.h"
#include "support/ids.h"

namespace qv::documents {

Result<DocumentRecord> create_document(const CreateDocumentInput& input, platform::AppHandle& app) {
  auto connection = QV_TRY(storage::open_workspace_database(app));
  const std::int64_t now = QV_TRY(now_epoch_ms());

  DocumentSummary document;
  document.id = new_uuid_v4();
  // Defaults replace absent values alone; an empty title sent by the caller stays empty.
  document.title = input.title.value_or("Untitled Resume");
  document.template_name = input.template_name.value_or("classic");
  document.language = input.language.value_or("zh");
  document.theme_json = input.theme_json.value_or("{}");
  document.target_job_title = input.target_job_title;
  document.target_company = input.target_company;
  // The insert below writes 'manual' as a literal, so the two must change together or the answer
  // would differ from the row.
  document.origin = "manual";
  document.created_at_epoch_ms = now;
  document.updated_at_epoch_ms = now;

  // The row and its six sections land together or not at all.
  auto transaction = Transaction::begin(connection.get(), "BEGIN DEFERRED");
  if (!transaction)
    return failure(fill_message(storage::kStartCreateFailed, "cause", transaction.error()));

  // ?8 stands twice, so creation and update time start out equal and eight values fill eleven
  // columns.
  auto statement = storage::prepare(
      connection.get(),
      "INSERT INTO documents (\nid, title, template, language, theme_json, is_default,\n"
      "target_job_title, target_company, origin, created_at_epoch_ms, updated_at_epoch_ms\n"
      ") VALUES (?1, ?2, ?3, ?4, ?5, 0, ?6, ?7, 'manual', ?8, ?8)");
  Status inserted = statement ? Status() : failure(statement.error());
  if (inserted) {
    inserted = run_with(statement->get(),
                        {document.id, document.title, document.template_name, document.language,
                         document.theme_json, text_or_null(document.target_job_title),
                         text_or_null(document.target_company), now});
  }
  if (!inserted)
    return failure(fill_message(storage::kCreateDocumentFailed, "cause", inserted.error()));

  // Returning early from here on skips the commit, so the inserted row does not stay behind
  // without its sections.
  QV_TRY_STATUS(create_default_sections(connection.get(), document.id, document.language, now));
  auto sections = QV_TRY(load_document_sections(connection.get(), document.id));
  // Built before the commit, so a failure to read the sections cannot follow a document that was
  // already kept.
  DocumentRecord record{std::move(document), std::move(sections)};
  if (auto committed = transaction->commit(); !committed) {
    return failure(fill_message(storage::kCommitCreatedFailed, "cause", committed.error()));
  }
  return record;
}

}  // namespace qv::documents
