/*
 * Edits the titles and contents of a document's existing sections through a caller's function. The
 * stored record is read under the write lock and passed to that function, the edits it returns are
 * written, and the record is read again before the commit. Reading, editing and writing share one
 * transaction, so no other connection can change the sections in between.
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

namespace qv::documents {
namespace {

// Expects the caller's transaction to be open, since the document's time is written before the
// sections and a later failure must undo both.
Status write_edits(sqlite3* connection, const std::string& document_id,
                   const std::vector<SectionEdit>& edits, std::int64_t now) {
  // Runs for an empty edit list too, so the document's update time moves even when no section
  // changes.
  auto touch =
      storage::prepare(connection, "UPDATE documents SET updated_at_epoch_ms = ?2 WHERE id = ?1");
  Status touched = touch ? Status() : failure(touch.error());
  if (touched) touched = run_with(touch->get(), {document_id, now});
  if (!touched)
    return failure(
        fill_message(storage::kUpdateDocumentDuringSaveFailed, "cause", touched.error()));

  auto update = storage::prepare(connection,
                                 "UPDATE document_sections\nSET title = ?3,\ncontent_json = ?4,\n"
                                 "updated_at_epoch_ms = ?5\nWHERE id = ?1 AND document_id = ?2");
  for (const SectionEdit& edit : edits) {
    // The statement is prepared once for all edits, but a failure is reported from inside the
    // loop, where there is an edit whose title the message can name.
    if (!update)
      return failure(fill_message(storage::kSaveSectionFailed,
                                  {{"title", edit.title}, {"cause", update.error()}}));
    const std::string content = canonical_content_json(edit.content);
    // The statement matches both ids, so an edit naming a section of another document changes no
    // row there.
    auto updated =
        run_with(update->get(), {edit.section_id, document_id, edit.title, content, now});
    if (!updated)
      return failure(fill_message(storage::kSaveSectionFailed,
                                  {{"title", edit.title}, {"cause", updated.error()}}));
  }
  return {};
}

}  // namespace

Result<std::optional<DocumentRecord>> save_section_edits(const std::string& document_id,
                                                         const SectionEditor& edit,
                                                         platform::AppHandle& app) {
  auto connection = QV_TRY(storage::open_workspace_database(app));
  // Immediate: the write lock is taken before the read, so the edits apply to what is stored.
  auto transaction = Transaction::begin(connection.get(), "BEGIN IMMEDIATE");
  if (!transaction)
    return failure(fill_message(storage::kStartSaveFailed, "cause", transaction.error()));

  auto stored = QV_TRY(read_document_record(connection.get(), document_id));
  // A missing document is an empty result, not a failure; the transaction, still without a write,
  // is rolled back on return.
  if (!stored) return std::optional<DocumentRecord>();
  // The function runs while the write lock is held, so other writers wait for as long as it takes.
  // If it fails, nothing has been written yet.
  const std::vector<SectionEdit> edits = QV_TRY(edit(*stored));
  const std::int64_t now = QV_TRY(now_epoch_ms());
  QV_TRY_STATUS(write_edits(connection.get(), document_id, edits, now));

  // Read again because the first record holds the old titles, contents and times.
  auto record = QV_TRY(read_document_record(connection.get(), document_id));
  if (!record) return failure(fill_message(storage::kDocumentGoneAfterSave, "id", document_id));
  if (auto committed = transaction->commit(); !committed) {
    return failure(fill_message(storage::kCommitSaveFailed, "cause", committed.error()));
  }
  return record;
}

}  // namespace qv::documents
