/*
 * Turns rows of the documents and document_sections tables into records, and records into JSON
 * objects. Columns are read by position, so a SELECT list and its row reader must change together.
 * The query functions prepare, bind and step a statement, then hand it, standing on a row, to a
 * reader. Nothing here begins a transaction, so a caller that needs a document and its sections
 * from one state of the database must hold one across the calls.
 */
#include "storage/documents/document_records.h"

#include "storage/documents/row_columns.h"
#include "storage/sqlite.h"
#include "storage/storage_messages.h"

namespace qv::documents {
namespace {

// Writes into an object the caller has already opened and leaves it open, which lets the full
// document add its sections after these keys. Both summary and full record go through here, so a
// key added once appears in both.
void write_summary_members(JsonObjectWriter& object, const DocumentSummary& summary) {
  object.member("id", summary.id);
  object.member("title", summary.title);
  object.member("template", summary.template_name);
  object.member("language", summary.language);
  object.member("themeJson", summary.theme_json);
  object.member("isDefault", summary.is_default);
  object.member("targetJobTitle", summary.target_job_title);
  object.member("targetCompany", summary.target_company);
  object.member("origin", summary.origin);
  object.member("createdAtEpochMs", summary.created_at_epoch_ms);
  object.member("updatedAtEpochMs", summary.updated_at_epoch_ms);
}

// Positions 0 to 8 follow the SELECT in load_document_sections. The first column that fails to
// read ends the function with that column's error, and the half-filled section is dropped.
Result<DocumentSectionRecord> read_section_row(sqlite3_stmt* statement) {
  DocumentSectionRecord section;
  section.id = QV_TRY(storage::column_text(statement, 0));
  section.document_id = QV_TRY(storage::column_text(statement, 1));
  section.section_type = QV_TRY(storage::column_text(statement, 2));
  section.title = QV_TRY(storage::column_text(statement, 3));
  section.sort_order = QV_TRY(column_int32(statement, 4));
  // SQLite has no boolean type, so the flag is read as an integer: 0 is hidden, while 1 or any
  // other value is visible.
  section.visible = QV_TRY(storage::column_int64(statement, 5)) != 0;
  section.content_json = QV_TRY(storage::column_text(statement, 6));
  section.created_at_epoch_ms = QV_TRY(storage::column_int64(statement, 7));
  section.updated_at_epoch_ms = QV_TRY(storage::column_int64(statement, 8));
  return section;
}

}  // namespace

void write_json(JsonWriter& out, const DocumentSummary& summary) {
  JsonObjectWriter object(out);
  write_summary_members(object, summary);
}

void write_json(JsonWriter& out, const DocumentSectionRecord& section) {
  JsonObjectWriter object(out);
  object.member("id", section.id);
  object.member("documentId", section.document_id);
  object.member("sectionType", section.section_type);
  object.member("title", section.title);
  object.member("sortOrder", section.sort_order);
  object.member("visible", section.visible);
  object.member("contentJson", section.content_json);
  object.member("createdAtEpochMs", section.created_at_epoch_ms);
  object.member("updatedAtEpochMs", section.updated_at_epoch_ms);
}

// The summary keys lie flat beside "sections" and not under a nested "document" key, although the
// struct keeps them in a member of that name.
void write_json(JsonWriter& out, const DocumentRecord& record) {
  JsonObjectWriter object(out);
  write_summary_members(object, record.document);
  object.member("sections", record.sections);
}

// The statement must already stand on a row, because this function does not step it.
Result<DocumentSummary> read_document_row(sqlite3_stmt* statement) {
  DocumentSummary summary;
  summary.id = QV_TRY(storage::column_text(statement, 0));
  summary.title = QV_TRY(storage::column_text(statement, 1));
  summary.template_name = QV_TRY(storage::column_text(statement, 2));
  summary.language = QV_TRY(storage::column_text(statement, 3));
  summary.theme_json = QV_TRY(storage::column_text(statement, 4));
  summary.is_default = QV_TRY(storage::column_int64(statement, 5)) != 0;
  // These two columns may hold no value, hence the optional reader; the plain text columns go
  // through column_text.
  summary.target_job_title = QV_TRY(column_optional_text(statement, 6));
  summary.target_company = QV_TRY(column_optional_text(statement, 7));
  summary.origin = QV_TRY(storage::column_text(statement, 8));
  summary.created_at_epoch_ms = QV_TRY(storage::column_int64(statement, 9));
  summary.updated_at_epoch_ms = QV_TRY(storage::column_int64(statement, 10));
  return summary;
}

Result<std::optional<DocumentSummary>> query_document_row(sqlite3* connection,
                                                          const std::string& document_id) {
  // The column list ends in a newline, so FROM can follow it directly; without that newline the
  // last column name and the keyword would run together.
  auto statement = QV_TRY(storage::prepare(
      connection, std::string("SELECT\n") + kDocumentColumns + "FROM documents\nWHERE id = ?1"));
  QV_TRY_STATUS(storage::bind_text(statement.get(), 1, document_id));
  // A missing id is a success holding an empty optional, which callers can tell apart from a
  // database failure.
  if (!QV_TRY(storage::step(statement.get()))) return std::optional<DocumentSummary>();
  return std::optional<DocumentSummary>(QV_TRY(read_document_row(statement.get())));
}

Result<std::vector<DocumentSectionRecord>> load_document_sections(sqlite3* connection,
                                                                  const std::string& document_id) {
  // Failures are checked by hand here, not passed up with QV_TRY, because each stage wraps the
  // cause in its own message.
  auto statement =
      storage::prepare(connection,
                       "SELECT\nid,\ndocument_id,\nsection_type,\ntitle,\nsort_order,\n"
                       "visible,\ncontent_json,\ncreated_at_epoch_ms,\n"
                       "updated_at_epoch_ms\nFROM document_sections\n"
                       "WHERE document_id = ?1\n"
                       "ORDER BY sort_order ASC, created_at_epoch_ms ASC");
  if (!statement)
    return failure(fill_message(storage::kPrepareSectionQueryFailed, "cause", statement.error()));
  if (auto bound = storage::bind_text(statement->get(), 1, document_id); !bound) {
    return failure(fill_message(storage::kQuerySectionsFailed,
                                {{"document", document_id}, {"cause", bound.error()}}));
  }
  std::vector<DocumentSectionRecord> sections;
  while (true) {
    auto has_row = storage::step(statement->get());
    if (!has_row)
      return failure(fill_message(storage::kMapSectionRowFailed, "cause", has_row.error()));
    // Running out of rows is the one successful way out. An id without sections, or one that no
    // document has, therefore gives an empty vector and not an error.
    if (!*has_row) return sections;
    auto section = read_section_row(statement->get());
    // One unreadable row fails the whole load; the sections gathered so far are not returned.
    if (!section)
      return failure(fill_message(storage::kMapSectionRowFailed, "cause", section.error()));
    sections.push_back(std::move(*section));
  }
}

// Despite the name, a missing document is not a failure: the result then holds false, so callers
// must test the value as well as the status.
Result<bool> ensure_document_exists(sqlite3* connection, const std::string& document_id) {
  auto statement = QV_TRY(storage::prepare(connection, "SELECT 1 FROM documents WHERE id = ?1"));
  QV_TRY_STATUS(storage::bind_text(statement.get(), 1, document_id));
  return storage::step(statement.get());
}

}  // namespace qv::documents
