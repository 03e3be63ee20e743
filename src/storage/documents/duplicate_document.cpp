/*
 * Copies a document and its sections under new ids and returns the stored copy. Inside one
 * transaction it reads the source's metadata, inserts the new document row, copies the sections
 * row by row, reads the copy back and commits last. The document row goes in before the sections
 * that refer to it. Each stage wraps database errors in its own message, and an early return
 * leaves the transaction uncommitted.
 */
#include <string>

#include "storage/documents/document_commands.h"
#include "storage/documents/row_columns.h"
#include "storage/documents/statement_binding.h"
#include "storage/documents/transaction.h"
#include "storage/sqlite.h"
#include "storage/storage_messages.h"
#include "storage/workspace_database.h"
#include "support/clock.h"
#include "support/ids.h"

namespace qv::documents {
namespace {

// The metadata carried over unchanged, apart from the title, which gets a suffix. The id, default
// flag and timestamps are absent because the copy gets its own.
struct CopySource {
  std::string title;
  std::string template_name;
  std::string language;
  std::string theme_json;
  std::optional<std::string> target_job_title;
  std::optional<std::string> target_company;
};

// The positions belong to the short SELECT in query_copy_source and differ from those of
// read_document_row: title is column 0 here and column 1 there.
Result<CopySource> read_copy_source_row(sqlite3_stmt* statement) {
  CopySource source;
  source.title = QV_TRY(storage::column_text(statement, 0));
  source.template_name = QV_TRY(storage::column_text(statement, 1));
  source.language = QV_TRY(storage::column_text(statement, 2));
  source.theme_json = QV_TRY(storage::column_text(statement, 3));
  source.target_job_title = QV_TRY(column_optional_text(statement, 4));
  source.target_company = QV_TRY(column_optional_text(statement, 5));
  return source;
}

// The source's metadata; nothing when no document has the id.
Result<std::optional<CopySource>> query_copy_source(sqlite3* connection,
                                                    const std::string& document_id) {
  auto statement = QV_TRY(storage::prepare(
      connection,
      "SELECT\ntitle, template, language, theme_json, target_job_title, target_company\n"
      "FROM documents\nWHERE id = ?1"));
  QV_TRY_STATUS(storage::bind_text(statement.get(), 1, document_id));
  if (!QV_TRY(storage::step(statement.get()))) return std::optional<CopySource>();
  return std::optional<CopySource>(QV_TRY(read_copy_source_row(statement.get())));
}

// What a section keeps when copied. Its id, owning document and timestamps are left out, since
// copy_sections supplies new ones.
struct SectionCopy {
  std::string section_type;
  std::string title;
  std::int32_t sort_order = 0;
  bool visible = true;
  std::string content_json;
};

Result<SectionCopy> read_section_copy_row(sqlite3_stmt* statement) {
  SectionCopy section;
  section.section_type = QV_TRY(storage::column_text(statement, 0));
  section.title = QV_TRY(storage::column_text(statement, 1));
  section.sort_order = QV_TRY(column_int32(statement, 2));
  section.visible = QV_TRY(storage::column_int64(statement, 3)) != 0;
  section.content_json = QV_TRY(storage::column_text(statement, 4));
  return section;
}

// Must run inside the caller's transaction: a failure at the third section, say, returns with two
// already inserted, and nothing here removes them.
Status copy_sections(sqlite3* connection, const std::string& source_id, const std::string& copy_id,
                     std::int64_t now) {
  // This cursor stays open while rows are inserted into the table it reads. The new rows carry
  // copy_id, which differs from source_id, so the WHERE clause keeps them out of the loop.
  auto query = storage::prepare(connection,
                                "SELECT section_type, title, sort_order, visible, content_json\n"
                                "FROM document_sections\nWHERE document_id = ?1\n"
                                "ORDER BY sort_order ASC");
  if (!query)
    return failure(fill_message(storage::kPrepareSectionCopyFailed, "cause", query.error()));
  if (auto bound = storage::bind_text(query->get(), 1, source_id); !bound) {
    return failure(fill_message(storage::kQuerySectionsForCopyFailed, "cause", bound.error()));
  }
  // Prepared once and run again for each section. ?8 appears twice, so creation and update time
  // start out equal.
  auto insert = storage::prepare(
      connection,
      "INSERT INTO document_sections (\nid, document_id, section_type, title, sort_order, "
      "visible,\ncontent_json, created_at_epoch_ms, updated_at_epoch_ms\n) VALUES (?1, ?2, ?3, "
      "?4, ?5, ?6, ?7, ?8, ?8)");
  if (!insert) return failure(fill_message(storage::kCopySectionFailed, "cause", insert.error()));
  while (true) {
    auto has_row = storage::step(query->get());
    if (!has_row)
      return failure(fill_message(storage::kMapSectionForCopyFailed, "cause", has_row.error()));
    // Also reached at once when the source has no sections, which makes the copy a document
    // without sections.
    if (!*has_row) return {};
    auto section = read_section_copy_row(query->get());
    if (!section)
      return failure(fill_message(storage::kMapSectionForCopyFailed, "cause", section.error()));
    const std::string section_id = new_uuid_v4();
    // The list is in parameter order, ?1 to ?8. The int32 order and the bool are widened to int64,
    // so visible is stored as 0 or 1 even if the source row held another nonzero number.
    auto copied =
        run_with(insert->get(), {section_id, copy_id, section->section_type, section->title,
                                 std::int64_t{section->sort_order}, std::int64_t{section->visible},
                                 section->content_json, now});
    if (!copied) return failure(fill_message(storage::kCopySectionFailed, "cause", copied.error()));
  }
}

}  // namespace

// Locals are destroyed in reverse order, so the statement goes before the transaction and the
// transaction before the connection it works on. Keep the declarations in this order.
Result<DocumentRecord> duplicate_document(const std::string& document_id,
                                          platform::AppHandle& app) {
  auto connection = QV_TRY(storage::open_workspace_database(app));
  // The copy is made from one state of the source and lands whole or not at all.
  auto transaction = Transaction::begin(connection.get(), "BEGIN DEFERRED");
  if (!transaction) {
    return failure(fill_message(storage::kStartDuplicateFailed, "cause", transaction.error()));
  }
  // BEGIN DEFERRED does not start reading by itself; this query does. The sections read later in
  // the same transaction thus belong to the same state as this metadata.
  auto source = query_copy_source(connection.get(), document_id);
  if (!source)
    return failure(fill_message(storage::kQuerySourceDocumentFailed, "cause", source.error()));
  // The outer Result reports database errors, and the optional inside it reports whether the id
  // exists. An unknown id ends here, before anything is written.
  if (!*source) return failure(fill_message(storage::kSourceDocumentNotFound, "id", document_id));
  // The clock is read once, so the new document and its sections all carry the same creation and
  // update time.
  const std::int64_t now = QV_TRY(now_epoch_ms());

  const std::string copy_id = new_uuid_v4();
  // The suffix is added without looking at existing titles: "Resume" becomes "Resume (Copy)", and
  // copying that gives "Resume (Copy) (Copy)".
  const std::string copy_title = (*source)->title + " (Copy)";
  // is_default is a literal 0, so duplicating the default document does not produce a second
  // default.
  auto statement = storage::prepare(
      connection.get(),
      "INSERT INTO documents (\nid, title, template, language, theme_json, is_default,\n"
      "target_job_title, target_company, created_at_epoch_ms, updated_at_epoch_ms\n"
      ") VALUES (?1, ?2, ?3, ?4, ?5, 0, ?6, ?7, ?8, ?8)");
  // Prepare and execution failures are folded into one status, so both leave through the same
  // message below.
  Status inserted = statement ? Status() : failure(statement.error());
  if (inserted) {
    inserted = run_with(
        statement->get(),
        {copy_id, copy_title, (*source)->template_name, (*source)->language, (*source)->theme_json,
         text_or_null((*source)->target_job_title), text_or_null((*source)->target_company), now});
  }
  if (!inserted)
    return failure(fill_message(storage::kDuplicateDocumentFailed, "cause", inserted.error()));

  QV_TRY_STATUS(copy_sections(connection.get(), document_id, copy_id, now));
  // The same connection sees its own uncommitted rows, so the answer shows what was really stored,
  // including columns the INSERT did not name.
  auto record = QV_TRY(read_document_record(connection.get(), copy_id));
  if (!record) return failure(fill_message(storage::kDuplicatedDocumentNotFound, "id", copy_id));
  // Committing after the read means that a copy which cannot be read back is reported as a failure
  // without having been committed.
  if (auto committed = transaction->commit(); !committed) {
    return failure(fill_message(storage::kCommitDuplicatedFailed, "cause", committed.error()));
  }
  // The record sits inside an optional, so a plain return of it would copy; the explicit move
  // avoids duplicating all the section texts.
  return std::move(*record);
}

}  // namespace qv::documents
