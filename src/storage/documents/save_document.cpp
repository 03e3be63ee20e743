/*
 * Saves a whole document: its row is updated, its old sections are deleted and the given ones
 * inserted, all in one transaction. The record is then read back on the same connection and
 * returned once the commit succeeds. An early return after the transaction begins destroys the
 * Transaction object, which rolls everything back, so the steps in between need no cleanup of
 * their own.
 */
#include <algorithm>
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

bool is_blank(const std::string& text) { return support::trim_unicode_whitespace(text).empty(); }

// Must run inside the caller's transaction, after the old sections are deleted. It undoes nothing
// itself: a failure at the third section leaves two inserted rows for the caller's rollback to
// remove.
Status insert_sections(sqlite3* connection, const SaveDocumentInput& input, std::int64_t now) {
  auto statement = storage::prepare(
      connection,
      "INSERT INTO document_sections (\nid,\ndocument_id,\nsection_type,\ntitle,\nsort_order,\n"
      "visible,\ncontent_json,\ncreated_at_epoch_ms,\nupdated_at_epoch_ms\n"
      ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
  if (!statement) {
    // No section has been tried yet, so the message borrows the first one's title, or empty text
    // for an empty list, where front() would be undefined.
    const std::string title = input.sections.empty() ? "" : input.sections.front().title;
    return failure(fill_message(storage::kSaveSectionFailed,
                                {{"title", title}, {"cause", statement.error()}}));
  }
  std::int32_t position = 0;
  for (const SaveDocumentSectionInput& section : input.sections) {
    const std::string content = canonical_content_json(section.content);
    // A save replaces the sections of this document only; a section naming another document
    // would be written into that one, behind its owner's back.
    if (!is_blank(section.document_id) && section.document_id != input.id) {
      return failure(fill_message(
          storage::kSectionOfAnotherDocument,
          {{"title", section.title}, {"owner", section.document_id}, {"document", input.id}}));
    }
    // A blank id gets a new UUID; any other is stored exactly as given, surrounding spaces
    // included.
    const std::string section_id = is_blank(section.id) ? new_uuid_v4() : section.id;
    // An order below the section's place in the list is raised to that place: 0, 0, 0 are stored
    // as 0, 1, 2, while a 5 in second place stays 5.
    const std::int32_t sort_order = std::max(section.sort_order, position);
    // The text values are bound as views, so the id and content are named locals that outlive the
    // run. Times sent with a section are kept, and only absent ones become the time of this save.
    auto inserted =
        run_with(statement->get(), {section_id, input.id, section.section_type, section.title,
                                    std::int64_t{sort_order}, std::int64_t{section.visible ? 1 : 0},
                                    content, section.created_at_epoch_ms.value_or(now),
                                    section.updated_at_epoch_ms.value_or(now)});
    if (!inserted) {
      return failure(fill_message(storage::kSaveSectionFailed,
                                  {{"title", section.title}, {"cause", inserted.error()}}));
    }
    ++position;
  }
  return {};
}

}  // namespace

Result<DocumentRecord> save_document(const SaveDocumentInput& input, platform::AppHandle& app) {
  auto connection = QV_TRY(storage::open_workspace_database(app));
  // An UPDATE that matches no row is no error in SQLite, so a missing document has to be detected
  // separately.
  auto exists = ensure_document_exists(connection.get(), input.id);
  if (!exists) return failure(fill_message(storage::kCheckDocumentFailed, "cause", exists.error()));
  if (!*exists) return failure(fill_message(storage::kDocumentNotFound, "id", input.id));
  const std::int64_t now = QV_TRY(now_epoch_ms());

  // A deferred transaction takes the write lock at its first write, so a lock held elsewhere shows
  // up as a failure of the UPDATE below, not of this BEGIN.
  auto transaction = Transaction::begin(connection.get(), "BEGIN DEFERRED");
  if (!transaction)
    return failure(fill_message(storage::kStartSaveFailed, "cause", transaction.error()));

  auto update = storage::prepare(connection.get(),
                                 "UPDATE documents\nSET title = ?2,\ntemplate = ?3,\n"
                                 "language = ?4,\ntheme_json = ?5,\ntarget_job_title = ?6,\n"
                                 "target_company = ?7,\nupdated_at_epoch_ms = ?8\nWHERE id = ?1");
  // Prepare and run failures are folded into one status, so both are reported with the same
  // message.
  Status updated = update ? Status() : failure(update.error());
  if (updated) {
    // An absent job title or company is written as NULL and so clears the stored one, unlike in
    // update_document_metadata, where an absent field is left alone.
    updated = run_with(update->get(), {input.id, input.title, input.template_name, input.language,
                                       input.theme_json, text_or_null(input.target_job_title),
                                       text_or_null(input.target_company), now});
  }
  if (!updated)
    return failure(
        fill_message(storage::kUpdateDocumentDuringSaveFailed, "cause", updated.error()));

  // Must come before the inserts, as it removes every section of the document, including any just
  // added. Stored sections that the input leaves out are gone after the save.
  auto clear =
      storage::prepare(connection.get(), "DELETE FROM document_sections WHERE document_id = ?1");
  Status cleared = clear ? Status() : failure(clear.error());
  if (cleared) cleared = run_with(clear->get(), {input.id});
  if (!cleared) {
    return failure(fill_message(storage::kClearSectionsDuringSaveFailed, "cause", cleared.error()));
  }

  QV_TRY_STATUS(insert_sections(connection.get(), input, now));
  // Read back before the commit: the answer is exactly what this save leaves stored.
  auto record = QV_TRY(read_document_record(connection.get(), input.id));
  if (!record) return failure(fill_message(storage::kDocumentGoneAfterSave, "id", input.id));
  if (auto committed = transaction->commit(); !committed) {
    return failure(fill_message(storage::kCommitSaveFailed, "cause", committed.error()));
  }
  return std::move(*record);
}

}  // namespace qv::documents
