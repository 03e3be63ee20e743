// The input records of the document commands, read from the call by the record toolkit
// (commands/record_reader.h): by key from an object, or by position from an array that holds
// one value for every field. Optional fields are std::optional: absent and null are the same.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "commands/record_reader.h"
#include "support/json_value.h"

namespace qv::documents {

struct CreateDocumentInput {
  std::optional<std::string> title;
  std::optional<std::string> template_id;
  std::optional<std::string> language;
  std::optional<std::string> theme_json;
  std::optional<std::string> target_job_title;
  std::optional<std::string> target_company;
};

constexpr auto describe_record(std::type_identity<CreateDocumentInput>) {
  using R = CreateDocumentInput;
  return record_description<R>("CreateDocumentInput", member("title", &R::title),
                               member("template", &R::template_id),
                               member("language", &R::language),
                               member("themeJson", &R::theme_json),
                               member("targetJobTitle", &R::target_job_title),
                               member("targetCompany", &R::target_company));
}

struct UpdateDocumentInput {
  std::string id;
  std::optional<std::string> title;
  std::optional<std::string> template_id;
  std::optional<std::string> language;
  std::optional<std::string> theme_json;
  std::optional<std::string> target_job_title;
  std::optional<std::string> target_company;
};

constexpr auto describe_record(std::type_identity<UpdateDocumentInput>) {
  using R = UpdateDocumentInput;
  return record_description<R>("UpdateDocumentInput", member("id", &R::id),
                               member("title", &R::title), member("template", &R::template_id),
                               member("language", &R::language),
                               member("themeJson", &R::theme_json),
                               member("targetJobTitle", &R::target_job_title),
                               member("targetCompany", &R::target_company));
}

struct SaveDocumentSectionInput {
  std::string id;
  std::string document_id;
  std::string section_type;
  std::string title;
  std::int32_t sort_order = 0;
  bool visible = true;
  JsonValue content;
  std::optional<std::int64_t> created_at_epoch_ms;
  std::optional<std::int64_t> updated_at_epoch_ms;
};

constexpr auto describe_record(std::type_identity<SaveDocumentSectionInput>) {
  using R = SaveDocumentSectionInput;
  return record_description<R>(
      "SaveDocumentSectionInput", member("id", &R::id), member("documentId", &R::document_id),
      member("sectionType", &R::section_type), member("title", &R::title),
      member("sortOrder", &R::sort_order), member("visible", &R::visible),
      member("content", &R::content), member("createdAtEpochMs", &R::created_at_epoch_ms),
      member("updatedAtEpochMs", &R::updated_at_epoch_ms));
}

struct SaveDocumentInput {
  std::string id;
  std::string title;
  std::string template_id;
  std::string language;
  std::string theme_json;
  std::optional<std::string> target_job_title;
  std::optional<std::string> target_company;
  std::vector<SaveDocumentSectionInput> sections;
};

constexpr auto describe_record(std::type_identity<SaveDocumentInput>) {
  using R = SaveDocumentInput;
  return record_description<R>("SaveDocumentInput", member("id", &R::id),
                               member("title", &R::title), member("template", &R::template_id),
                               member("language", &R::language),
                               member("themeJson", &R::theme_json),
                               member("targetJobTitle", &R::target_job_title),
                               member("targetCompany", &R::target_company),
                               member("sections", &R::sections));
}

struct ImportSectionInput {
  std::string section_type;
  std::string title;
  std::optional<std::int32_t> sort_order;
  std::optional<bool> visible;
  JsonValue content;
};

constexpr auto describe_record(std::type_identity<ImportSectionInput>) {
  using R = ImportSectionInput;
  return record_description<R>("ImportSectionInput", member("sectionType", &R::section_type),
                               member("title", &R::title), member("sortOrder", &R::sort_order),
                               member("visible", &R::visible), member("content", &R::content));
}

struct ImportDocumentInput {
  std::string title;
  std::optional<std::string> template_id;
  std::optional<std::string> theme_json;
  std::optional<std::string> language;
  std::optional<std::string> target_job_title;
  std::optional<std::string> target_company;
  std::optional<std::string> origin;
  std::vector<ImportSectionInput> sections;
};

constexpr auto describe_record(std::type_identity<ImportDocumentInput>) {
  using R = ImportDocumentInput;
  return record_description<R>("ImportDocumentInput", member("title", &R::title),
                               member("template", &R::template_id),
                               member("themeJson", &R::theme_json),
                               member("language", &R::language),
                               member("targetJobTitle", &R::target_job_title),
                               member("targetCompany", &R::target_company),
                               member("origin", &R::origin), member("sections", &R::sections));
}

}  // namespace qv::documents
