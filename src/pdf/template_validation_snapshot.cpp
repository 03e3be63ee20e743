/*
 * Gathers the documents used to validate the templates: the most recently updated stored one for
 * each template, with its sections, and a built-in sample for each template that has none.
 * get_template_validation_snapshot opens the database, passes the connection to the query and the
 * query's result to complete_template_validation_snapshot, which fills the gaps and labels the
 * source. Storage errors end the whole request and are not covered up with samples. The write_json
 * overloads at the end turn the result into the interface's JSON.
 */
#include "pdf/template_validation_snapshot.h"

#include <algorithm>
#include <utility>

#include "pdf/pdf_messages.h"
#include "storage/documents/row_columns.h"
#include "storage/sqlite.h"
#include "storage/storage_messages.h"
#include "storage/workspace_database.h"
#include "support/clock.h"
#include "support/json_column.h"

namespace qv::pdf {
namespace {

// Columns are read by position, so the indexes 0 to 9 must follow the SELECT list in
// query_template_validation_documents. The sections are left empty for that query to fill, and
// is_sample is not touched, as no column holds it.
Result<TemplateValidationDocument> read_template_document_row(sqlite3_stmt* row) {
  TemplateValidationDocument document;
  TemplateDocumentMetadata& metadata = document.metadata;
  metadata.id = QV_TRY(storage::column_text(row, 0));
  metadata.title = QV_TRY(storage::column_text(row, 1));
  metadata.template_id = QV_TRY(storage::column_text(row, 2));
  metadata.language = QV_TRY(storage::column_text(row, 3));
  document.theme = parse_json_column(QV_TRY(storage::column_text(row, 4)), "{}");
  metadata.is_default = QV_TRY(storage::column_int64(row, 5)) != 0;
  metadata.target_job_title = QV_TRY(storage::column_optional_text(row, 6));
  metadata.target_company = QV_TRY(storage::column_optional_text(row, 7));
  metadata.created_at_epoch_ms = QV_TRY(storage::column_int64(row, 8));
  metadata.updated_at_epoch_ms = QV_TRY(storage::column_int64(row, 9));
  return document;
}

// The indexes 0 to 8 follow the SELECT list in query_document_sections; a column added in the
// middle there shifts the ones after it here.
Result<TemplateValidationSection> read_template_section_row(sqlite3_stmt* row) {
  TemplateValidationSection section;
  section.id = QV_TRY(storage::column_text(row, 0));
  section.document_id = QV_TRY(storage::column_text(row, 1));
  section.section_type = QV_TRY(storage::column_text(row, 2));
  section.title = QV_TRY(storage::column_text(row, 3));
  // Read as get_document reads it: a stored order outside the 32-bit range fails the row.
  section.sort_order = QV_TRY(documents::column_int32(row, 4));
  section.visible = QV_TRY(storage::column_int64(row, 5)) != 0;
  section.content = parse_json_column(QV_TRY(storage::column_text(row, 6)), "{}");
  section.created_at_epoch_ms = QV_TRY(storage::column_int64(row, 7));
  section.updated_at_epoch_ms = QV_TRY(storage::column_int64(row, 8));
  return section;
}

// Sections that share a sort_order come out oldest first, so the order does not depend on how
// SQLite happens to find the rows unless the creation times are equal too. A document without
// sections gives an empty list. A single unreadable row fails the whole list, so a document is
// never returned with some of its sections silently left out.
Result<std::vector<TemplateValidationSection>> query_document_sections(
    sqlite3* connection, const std::string& document_id) {
  auto statement = storage::prepare(
      connection,
      "SELECT id, document_id, section_type, title, sort_order, visible, content_json, "
      "created_at_epoch_ms, updated_at_epoch_ms FROM document_sections WHERE document_id = ?1 "
      "ORDER BY sort_order ASC, created_at_epoch_ms ASC");
  if (!statement) {
    return failure(fill_message(storage::kPrepareSectionQueryFailed, "cause", statement.error()));
  }
  // Binding and stepping report the same message with the document's id, while a row that can't be
  // mapped has its own.
  if (auto bound = storage::bind_text(statement->get(), 1, document_id); !bound) {
    return failure(fill_message(storage::kQuerySectionsFailed,
                                {{"document", document_id}, {"cause", bound.error()}}));
  }
  std::vector<TemplateValidationSection> sections;
  while (true) {
    auto has_row = storage::step(statement->get());
    if (!has_row) {
      return failure(fill_message(storage::kQuerySectionsFailed,
                                  {{"document", document_id}, {"cause", has_row.error()}}));
    }
    if (!*has_row) {
      return sections;
    }
    auto section = read_template_section_row(statement->get());
    if (!section) {
      return failure(fill_message(kMapTemplateSectionsFailed,
                                  {{"document", document_id}, {"cause", section.error()}}));
    }
    sections.push_back(std::move(*section));
  }
}

// The fields are filled by position and must stay in the struct's order. The sample is visible,
// and one time serves as both creation and update time. The section's id is the document's id plus
// the suffix, e.g. "native-sample-modern-summary".
TemplateValidationSection sample_section(const std::string& document_id, std::int64_t now,
                                         std::int32_t sort_order, std::string_view id_suffix,
                                         std::string type, std::string title, JsonValue content) {
  return {document_id + std::string(id_suffix),
          document_id,
          std::move(type),
          std::move(title),
          sort_order,
          true,
          std::move(content),
          now,
          now};
}

}  // namespace

// Only "modern" selects the modern wording and colours; another id gets the classic ones but keeps
// its own name in the document's id and template_id. If the clock can't be read, the times are 0,
// which lets the function return a document without a Result.
TemplateValidationDocument build_native_sample_document(std::string_view template_id) {
  const bool modern = template_id == "modern";
  const std::int64_t now = now_epoch_ms().value_or(0);
  const std::string id = "native-sample-" + std::string(template_id);

  TemplateValidationDocument document;
  // Filled by position: the two flags, or the two times, could trade places in the struct without
  // an error from the compiler.
  document.metadata = {id,
                       modern ? "Native Sample - Modern Template Validation"
                              : "Native Sample - Classic Template Validation",
                       std::string(template_id),
                       "en",
                       "Desktop Migration Engineer",
                       "Tessmire",
                       false,
                       true,
                       now,
                       now};
  document.theme = {
      {"primaryColor", modern ? "#0f172a" : "#111827"},
      {"accentColor", modern ? "#e11d48" : "#2563eb"},
      {"fontFamily", "Inter"},
      {"fontSize", "medium"},
      {"lineSpacing", modern ? 1.6 : 1.5},
      {"margin", {{"top", 24}, {"right", 24}, {"bottom", 24}, {"left", 24}}},
      {"sectionSpacing", 16},
      {"avatarStyle", "oneInch"},
  };
  // The sections are appended in the order of their sort_order 0, 1 and 2, matching the order in
  // which stored sections are read.
  document.sections.push_back(
      sample_section(id, now, 0, "-personal-info", "personal_info", "Personal Info",
                     {{"fullName", modern ? "Modern Candidate" : "Classic Candidate"},
                      {"jobTitle", "Desktop Migration Engineer"},
                      {"email", "candidate@example.com"},
                      {"phone", "+1-555-0100"},
                      {"location", "Desktop Runtime"}}));
  document.sections.push_back(
      sample_section(id, now, 1, "-summary", "summary", "Summary",
                     {{"text",
                       "Native desktop sample used to validate unified template preview/export for "
                       "representative templates."}}));
  // A null endDate together with current set to true describes a job that is still held. The item
  // becomes the single element of the "items" array below.
  JsonValue work_item = {
      {"id", id + "-work-item-1"},
      {"company", "Tessmire"},
      {"position", "Desktop Rewrite Owner"},
      {"location", "Native Shell"},
      {"startDate", "2025-01"},
      {"endDate", nullptr},
      {"current", true},
      {"description", "Unified template contract between preview and export."},
      {"technologies", JsonValue::array({"C++23", "WebKitGTK", "SQLite"})},
      {"highlights",
       JsonValue::array({"Validated classic and modern template slices in desktop shell."})},
  };
  document.sections.push_back(sample_section(id, now, 2, "-work-experience", "work_experience",
                                             "Work Experience",
                                             {{"items", JsonValue::array({work_item})}}));
  return document;
}

// Rows arrive newest first, so the first row of a template wins its slot. With modern updated at
// 30, classic at 20 and modern at 10, the first two are kept and the third is skipped before its
// sections are queried. Each row is mapped before that test, so even an older document that would
// be skipped fails the query if it can't be read.
Result<std::vector<TemplateValidationDocument>> query_template_validation_documents(
    sqlite3* connection) {
  auto statement = storage::prepare(
      connection,
      "SELECT id, title, template, language, theme_json, is_default, target_job_title, "
      "target_company, created_at_epoch_ms, updated_at_epoch_ms FROM documents "
      "WHERE template IN ('classic', 'modern') ORDER BY updated_at_epoch_ms DESC");
  if (!statement) {
    return failure(fill_message(kPrepareTemplateDocumentsFailed, "cause", statement.error()));
  }
  std::optional<TemplateValidationDocument> kept[std::size(kRepresentativeTemplates)];
  while (true) {
    auto has_row = storage::step(statement->get());
    if (!has_row) {
      return failure(fill_message(kQueryTemplateDocumentsFailed, "cause", has_row.error()));
    }
    if (!*has_row) {
      break;
    }
    auto document = read_template_document_row(statement->get());
    if (!document) {
      return failure(fill_message(kMapTemplateDocumentFailed, "cause", document.error()));
    }
    // The slot is the template's index in kRepresentativeTemplates. Each template named in the
    // SQL's IN list must be in that array: for an unknown one, find returns the end and the slot
    // would lie outside kept.
    const auto slot = std::ranges::find(kRepresentativeTemplates, document->metadata.template_id) -
                      std::begin(kRepresentativeTemplates);
    if (kept[slot]) {
      continue;  // an older document of a template already taken
    }
    // Runs a second statement while the outer one is still between rows, which SQLite allows on
    // one connection.
    document->sections = QV_TRY(query_document_sections(connection, document->metadata.id));
    kept[slot] = std::move(*document);
  }
  std::vector<TemplateValidationDocument> documents;
  // Leaves in the order of kRepresentativeTemplates, not by update time; templates without a
  // stored document are left out here.
  for (auto& document : kept) {
    if (document) {
      documents.push_back(std::move(*document));
    }
  }
  return documents;
}

// Samples go after the stored documents. If classic has no stored document and modern does, the
// documents are modern, then the classic sample, so a reader must match them by template id and
// not by their position in representative_templates. That case counts one sample and gives
// "workspace_plus_native_sample_documents"; two or more samples give "native_sample_documents".
TemplateValidationSnapshot complete_template_validation_snapshot(
    std::vector<TemplateValidationDocument> workspace_documents) {
  TemplateValidationSnapshot snapshot;
  snapshot.documents = std::move(workspace_documents);
  std::size_t samples = 0;
  for (std::string_view template_id : kRepresentativeTemplates) {
    snapshot.representative_templates.emplace_back(template_id);
    const bool stored = std::ranges::any_of(snapshot.documents, [&](const auto& document) {
      return document.metadata.template_id == template_id;
    });
    if (!stored) {
      snapshot.documents.push_back(build_native_sample_document(template_id));
      ++samples;
    }
  }
  snapshot.source = samples == 0   ? "workspace_documents"
                    : samples == 1 ? "workspace_plus_native_sample_documents"
                                   : "native_sample_documents";
  return snapshot;
}

// The connection is a local that lives until the documents have been read into memory, so nothing
// in the snapshot depends on it.
Result<TemplateValidationSnapshot> get_template_validation_snapshot(platform::AppHandle& app) {
  const storage::SqliteConnection connection = QV_TRY(storage::open_workspace_database(app));
  return complete_template_validation_snapshot(
      QV_TRY(query_template_validation_documents(connection.get())));
}

// The keys are the interface's names and differ from the fields in more than case: template_id
// goes out as "template". isSample lets a reader tell a built-in document from a stored one.
void write_json(JsonWriter& out, const TemplateDocumentMetadata& metadata) {
  JsonObjectWriter object(out);
  object.member("id", metadata.id);
  object.member("title", metadata.title);
  object.member("template", metadata.template_id);
  object.member("language", metadata.language);
  object.member("targetJobTitle", metadata.target_job_title);
  object.member("targetCompany", metadata.target_company);
  object.member("isDefault", metadata.is_default);
  object.member("isSample", metadata.is_sample);
  object.member("createdAtEpochMs", metadata.created_at_epoch_ms);
  object.member("updatedAtEpochMs", metadata.updated_at_epoch_ms);
}

// The content was parsed from its text column when the row was read, so it is handed on as a JSON
// value and not as a quoted string.
void write_json(JsonWriter& out, const TemplateValidationSection& section) {
  JsonObjectWriter object(out);
  object.member("id", section.id);
  object.member("documentId", section.document_id);
  object.member("sectionType", section.section_type);
  object.member("title", section.title);
  object.member("sortOrder", section.sort_order);
  object.member("visible", section.visible);
  object.member("content", section.content);
  object.member("createdAtEpochMs", section.created_at_epoch_ms);
  object.member("updatedAtEpochMs", section.updated_at_epoch_ms);
}

void write_json(JsonWriter& out, const TemplateValidationDocument& document) {
  JsonObjectWriter object(out);
  object.member("metadata", document.metadata);
  object.member("theme", document.theme);
  object.member("sections", document.sections);
}

// The source describes the snapshot as a whole; which documents are samples is told by each one's
// metadata.
void write_json(JsonWriter& out, const TemplateValidationSnapshot& snapshot) {
  JsonObjectWriter object(out);
  object.member("source", snapshot.source);
  object.member("representativeTemplates", snapshot.representative_templates);
  object.member("documents", snapshot.documents);
}

}  // namespace qv::pdf
