/*
 * Changes or deletes single document rows without touching section contents. The metadata update
 * builds its SET list from the fields that are present, runs it as one statement, and reads the
 * record back in a snapshot of its own; renaming is the same update with only a title.
 */
#include <string>
#include <utility>
#include <vector>

#include "storage/documents/document_commands.h"
#include "storage/sqlite.h"
#include "storage/storage_messages.h"
#include "storage/workspace_database.h"
#include "support/clock.h"

namespace qv::documents {

Result<DocumentRecord> update_document_metadata(const UpdateDocumentInput& input,
                                                platform::AppHandle& app) {
  auto connection = QV_TRY(storage::open_workspace_database(app));
  auto exists = ensure_document_exists(connection.get(), input.id);
  if (!exists) return failure(fill_message(storage::kCheckDocumentFailed, "cause", exists.error()));
  if (!*exists) return failure(fill_message(storage::kDocumentNotFound, "id", input.id));
  const std::int64_t now = QV_TRY(now_epoch_ms());

  // Column names come only from this fixed list; every value is a bound parameter.
  const std::pair<const char*, const std::optional<std::string>*> fields[] = {
      {"title = ?", &input.title},
      {"template = ?", &input.template_name},
      {"language = ?", &input.language},
      {"theme_json = ?", &input.theme_json},
      {"target_job_title = ?", &input.target_job_title},
      {"target_company = ?", &input.target_company},
  };
  std::string assignments;
  std::vector<const std::string*> values;
  // Builds the assignments and their values in step, since the plain ? parameters are numbered by
  // position. A title and a language give "title = ?, language = ?", so they bind as 1 and 2, the
  // time as 3 and the id as 4.
  for (const auto& [assignment, value] : fields) {
    // Absent means unchanged, while a present empty string is written.
    if (!*value) continue;
    if (!assignments.empty()) assignments += ", ";
    assignments += assignment;
    // Points into the caller's input, which outlives the statement, so no text is copied here.
    values.push_back(&**value);
  }

  // With no field given nothing is written, the update time stays as it was, and the stored record
  // is still returned.
  if (!values.empty()) {
    auto statement =
        storage::prepare(connection.get(), "UPDATE documents SET " + assignments +
                                               ", updated_at_epoch_ms = ? WHERE id = ?");
    Status updated = statement ? Status() : failure(statement.error());
    int index = 1;
    // After the first failure the remaining steps are skipped, which keeps that error for the
    // message.
    for (const std::string* value : values) {
      if (updated) updated = storage::bind_text(statement->get(), index++, *value);
    }
    if (updated) updated = storage::bind_int64(statement->get(), index++, now);
    if (updated) updated = storage::bind_text(statement->get(), index, input.id);
    if (updated) updated = storage::run_to_completion(statement->get());
    if (!updated)
      return failure(fill_message(storage::kUpdateDocumentFailed, "cause", updated.error()));
  }

  // The update has already been committed by itself, so another connection may delete the document
  // before this read; that case is the failure below.
  auto record = QV_TRY(read_document_snapshot(connection.get(), input.id));
  if (!record) return failure(fill_message(storage::kDocumentGoneAfterUpdate, "id", input.id));
  return std::move(*record);
}

Result<DocumentRecord> rename_document(const std::string& document_id, const std::string& new_title,
                                       platform::AppHandle& app) {
  UpdateDocumentInput input;
  input.id = document_id;
  input.title = new_title;
  return update_document_metadata(input, app);
}

Result<bool> delete_document(const std::string& document_id, platform::AppHandle& app) {
  auto connection = QV_TRY(storage::open_workspace_database(app));
  auto statement = storage::prepare(connection.get(), "DELETE FROM documents WHERE id = ?1");
  Status deleted = statement ? Status() : failure(statement.error());
  if (deleted) deleted = storage::bind_text(statement->get(), 1, document_id);
  if (deleted) deleted = storage::run_to_completion(statement->get());
  if (!deleted)
    return failure(fill_message(storage::kDeleteDocumentFailed, "cause", deleted.error()));
  // False means that no document had this id, which is not an error. SQLite counts only rows
  // deleted by the statement itself, not those removed through foreign key actions.
  return sqlite3_changes(connection.get()) > 0;
}

}  // namespace qv::documents
