// The records through which the document commands answer: DocumentSummary (an element of the
// document list), DocumentSectionRecord (one section) and DocumentRecord (a document with its
// sections), their JSON writers (fixed key order, every key present, stored JSON texts passed
// through as strings), and the row loaders the commands share.
//
// Loaders take an open connection (storage/workspace_database.h) and bind every value; ids are
// compared exactly as given. They hold no state; a connection is used by one thread at a time.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/json_writer.h"
#include "support/result.h"

namespace qv::documents {

struct DocumentSummary {
  std::string id;
  std::string title;
  std::string template_name;
  std::string language;
  std::string theme_json;
  bool is_default = false;
  std::optional<std::string> target_job_title;
  std::optional<std::string> target_company;
  std::string origin;
  std::int64_t created_at_epoch_ms = 0;
  std::int64_t updated_at_epoch_ms = 0;
};

struct DocumentSectionRecord {
  std::string id;
  std::string document_id;
  std::string section_type;
  std::string title;
  std::int32_t sort_order = 0;
  bool visible = true;
  std::string content_json;
  std::int64_t created_at_epoch_ms = 0;
  std::int64_t updated_at_epoch_ms = 0;
};

struct DocumentRecord {
  DocumentSummary document;
  std::vector<DocumentSectionRecord> sections;
};

void write_json(JsonWriter& out, const DocumentSummary& summary);
void write_json(JsonWriter& out, const DocumentSectionRecord& section);
void write_json(JsonWriter& out, const DocumentRecord& record);

// The eleven document columns, in the order the row readers expect them.
inline constexpr const char* kDocumentColumns =
    "id,\ntitle,\ntemplate,\nlanguage,\ntheme_json,\nis_default,\ntarget_job_title,\n"
    "target_company,\norigin,\ncreated_at_epoch_ms,\nupdated_at_epoch_ms\n";

// One row of kDocumentColumns (positions 0 to 10); the message is the column reader's.
Result<DocumentSummary> read_document_row(sqlite3_stmt* statement);

// The document with exactly this id, or nothing; failures are the database's own text.
Result<std::optional<DocumentSummary>> query_document_row(sqlite3* connection,
                                                          const std::string& document_id);

// The document's sections by sort order, then creation time. Messages: "failed to prepare
// section query: ", "failed to query sections for ID: ", "failed to map section row: ".
Result<std::vector<DocumentSectionRecord>> load_document_sections(sqlite3* connection,
                                                                  const std::string& document_id);

// Whether a document has this id; failures are the database's own text.
Result<bool> ensure_document_exists(sqlite3* connection, const std::string& document_id);

}  // namespace qv::documents
