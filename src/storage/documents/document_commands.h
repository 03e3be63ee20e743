// The bodies of the document commands: list, get, create, update, rename, delete, duplicate,
// save and import. Each opens its own connection to the workspace database and drops it when
// it returns; each failure is one lower-case message naming the failed step.
//
// Every command that writes more than one row does so in one transaction and reads its answer
// back inside it, so a failure leaves nothing of the call behind, and a document that was kept
// always comes back to the caller.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/app_handle.h"
#include "storage/documents/document_inputs.h"
#include "storage/documents/document_records.h"
#include "support/json_value.h"
#include "support/result.h"

namespace qv::documents {

// The summaries as a JSON array, newest change first; `origin` (trimmed, ignored when blank)
// filters by exact origin. Written straight from the rows: lists run to thousands of documents.
Result<CompactJsonText> list_documents(const std::optional<std::string>& origin,
                                       platform::AppHandle& app);

// The document and its sections, read in one read transaction; nothing for an unknown id.
Result<std::optional<DocumentRecord>> get_document(const std::string& document_id,
                                                   platform::AppHandle& app);

Result<DocumentRecord> create_document(const CreateDocumentInput& input, platform::AppHandle& app);

Result<DocumentRecord> update_document_metadata(const UpdateDocumentInput& input,
                                                platform::AppHandle& app);

Result<DocumentRecord> rename_document(const std::string& document_id, const std::string& new_title,
                                       platform::AppHandle& app);

// True when a document was removed (its sections, analysis records and job matches go with it,
// its chat sessions are detached); false for an unknown id.
Result<bool> delete_document(const std::string& document_id, platform::AppHandle& app);

Result<DocumentRecord> duplicate_document(const std::string& document_id, platform::AppHandle& app);

Result<DocumentRecord> save_document(const SaveDocumentInput& input, platform::AppHandle& app);

// A change to one stored section: its new content and title.
struct SectionEdit {
  std::string section_id;
  JsonValue content;
  std::string title;
};

// Decides the edits from the document as stored at the start of the write; a failure aborts
// the write and is returned unchanged.
using SectionEditor = std::function<Result<std::vector<SectionEdit>>(const DocumentRecord&)>;

// Writes only what an edit changes: the edited sections (content, title, update time now) and
// the document's update time. Reads the document afresh inside one write transaction, so no
// other writer can slip in between the read and the write, and every other section keeps its
// stored bytes and times, also content that is not a JSON object. Gives the document as
// stored after the write, or nothing when no document has the id.
Result<std::optional<DocumentRecord>> save_section_edits(const std::string& document_id,
                                                         const SectionEditor& edit,
                                                         platform::AppHandle& app);

Result<DocumentRecord> import_document(const ImportDocumentInput& input, platform::AppHandle& app);

// The document and its sections on a connection the caller holds, inside whatever
// transaction it has open, with the read messages of `get_document`.
Result<std::optional<DocumentRecord>> read_document_record(sqlite3* connection,
                                                           const std::string& document_id);

// The same in a read transaction of its own, for a connection in autocommit mode.
Result<std::optional<DocumentRecord>> read_document_snapshot(sqlite3* connection,
                                                             const std::string& document_id);

}  // namespace qv::documents
