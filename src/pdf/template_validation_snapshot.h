// get_template_validation_snapshot: one resume per representative template ("classic",
// "modern"), the newest stored one or else a built-in sample, fully parsed, as the reference
// the interface's template renderers are checked against.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app_handle.h"
#include "support/json_value.h"
#include "support/json_writer.h"
#include "support/result.h"

namespace qv::pdf {

inline constexpr std::string_view kRepresentativeTemplates[] = {"classic", "modern"};

struct TemplateDocumentMetadata {
  std::string id;
  std::string title;
  std::string template_id;  // "template"
  std::string language;
  std::optional<std::string> target_job_title;
  std::optional<std::string> target_company;
  bool is_default = false;
  bool is_sample = false;  // true only for the built-in samples
  std::int64_t created_at_epoch_ms = 0;
  std::int64_t updated_at_epoch_ms = 0;
};

struct TemplateValidationSection {
  std::string id;
  std::string document_id;
  std::string section_type;
  std::string title;
  std::int32_t sort_order = 0;
  bool visible = true;
  JsonValue content;  // written with object keys in ascending byte order
  std::int64_t created_at_epoch_ms = 0;
  std::int64_t updated_at_epoch_ms = 0;
};

struct TemplateValidationDocument {
  TemplateDocumentMetadata metadata;
  JsonValue theme;  // written with object keys in ascending byte order
  std::vector<TemplateValidationSection> sections;  // in display order
};

struct TemplateValidationSnapshot {
  // "workspace_documents", "workspace_plus_native_sample_documents" or
  // "native_sample_documents"
  std::string source;
  std::vector<std::string> representative_templates;  // always classic, modern
  std::vector<TemplateValidationDocument> documents;
};

// The built-in sample for a template, stamped with the current time (0 if the clock is before
// 1970). Cannot fail.
TemplateValidationDocument build_native_sample_document(std::string_view template_id);

// The newest stored document of each representative template, classic first, with its
// sections in sort order. Template names match exactly ("Classic" is not classic).
Result<std::vector<TemplateValidationDocument>> query_template_validation_documents(
    sqlite3* connection);

// The workspace documents followed by a sample for each representative template they lack,
// with the source that says which of the two kinds it holds.
TemplateValidationSnapshot complete_template_validation_snapshot(
    std::vector<TemplateValidationDocument> workspace_documents);

Result<TemplateValidationSnapshot> get_template_validation_snapshot(platform::AppHandle& app);

// Compact JSON of the snapshot, members in declared order.
void write_json(JsonWriter& out, const TemplateDocumentMetadata& metadata);
void write_json(JsonWriter& out, const TemplateValidationSection& section);
void write_json(JsonWriter& out, const TemplateValidationDocument& document);
void write_json(JsonWriter& out, const TemplateValidationSnapshot& snapshot);

}  // namespace qv::pdf
