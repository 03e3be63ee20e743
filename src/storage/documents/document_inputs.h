// The input records of the document, analysis-record and career-profile commands, as they
// arrive in a call's arguments: read from a JSON object by member name or from a JSON array in
// the declared order below. Bodies get them already read; absent and null optional members are
// empty, defaulted members hold their defaults.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/json_value.h"
#include "support/records/record_reader.h"

namespace qv::documents {

// All members are optional, so an empty object is a valid request. create_document then uses
// "Untitled Resume", "classic", "zh" and "{}", and leaves the two target fields empty.
struct CreateDocumentInput {
  std::optional<std::string> title;
  // Called "template" in JSON, a word C++ reserves and so cannot use as a field name.
  std::optional<std::string> template_name;
  std::optional<std::string> language;
  std::optional<std::string> theme_json;
  std::optional<std::string> target_job_title;
  std::optional<std::string> target_company;
};

// The argument carries a type and no value, so an overload is picked by record type alone, found
// through the namespace of that type. The order of the members is also the order of the array
// form: here element 0 is the title and element 1 the template. Moving a line changes what array
// callers send.
constexpr auto describe_record(std::type_identity<CreateDocumentInput>) {
  using R = CreateDocumentInput;
  return record_description<R>(
      "CreateDocumentInput", member("title", &R::title), member("template", &R::template_name),
      member("language", &R::language), member("themeJson", &R::theme_json),
      member("targetJobTitle", &R::target_job_title),
      member("targetCompany", &R::target_company));
}

// The id alone is not optional. An absent member and an explicit null both arrive empty, so the
// body cannot tell them apart.
struct UpdateDocumentInput {
  std::string id;
  std::optional<std::string> title;
  std::optional<std::string> template_name;
  std::optional<std::string> language;
  std::optional<std::string> theme_json;
  std::optional<std::string> target_job_title;
  std::optional<std::string> target_company;
};

// The leading id shifts the array form by one against CreateDocumentInput: the title is element 1
// here, not 0.
constexpr auto describe_record(std::type_identity<UpdateDocumentInput>) {
  using R = UpdateDocumentInput;
  return record_description<R>(
      "UpdateDocumentInput", member("id", &R::id), member("title", &R::title),
      member("template", &R::template_name), member("language", &R::language),
      member("themeJson", &R::theme_json), member("targetJobTitle", &R::target_job_title),
      member("targetCompany", &R::target_company));
}

// A section as the caller holds it, with its own id and that of its document; the two times may be
// left out.
struct SaveDocumentSectionInput {
  std::string id;
  std::string document_id;
  std::string section_type;
  std::string title;
  // The initial 0 and false here merely give the fields a definite value. Both are described with
  // member, not defaulted_member, so they are not declared as defaults for a missing key.
  std::int32_t sort_order = 0;
  bool visible = false;
  // Free JSON of any kind, since stored content need not be an object.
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

// Carries the whole document, unlike UpdateDocumentInput: title, template, language and theme are
// plain strings here, and the sections come along.
struct SaveDocumentInput {
  std::string id;
  std::string title;
  std::string template_name;
  std::string language;
  std::string theme_json;
  std::optional<std::string> target_job_title;
  std::optional<std::string> target_company;
  std::vector<SaveDocumentSectionInput> sections;
};

// The elements of "sections" are records themselves, described by the overload above.
constexpr auto describe_record(std::type_identity<SaveDocumentInput>) {
  using R = SaveDocumentInput;
  return record_description<R>(
      "SaveDocumentInput", member("id", &R::id), member("title", &R::title),
      member("template", &R::template_name), member("language", &R::language),
      member("themeJson", &R::theme_json), member("targetJobTitle", &R::target_job_title),
      member("targetCompany", &R::target_company), member("sections", &R::sections));
}

// Has no ids or times, so an import cannot name existing sections. Order and visibility are
// optional, which keeps "not given" apart from a given 0 or false.
struct ImportSectionInput {
  std::string section_type;
  std::string title;
  std::optional<std::int32_t> sort_order;
  std::optional<bool> visible;
  JsonValue content;
};

constexpr auto describe_record(std::type_identity<ImportSectionInput>) {
  using R = ImportSectionInput;
  return record_description<R>(
      "ImportSectionInput", member("sectionType", &R::section_type), member("title", &R::title),
      member("sortOrder", &R::sort_order), member("visible", &R::visible),
      member("content", &R::content));
}

// Only the title and the sections are not optional.
struct ImportDocumentInput {
  std::string title;
  std::optional<std::string> template_name;
  std::optional<std::string> theme_json;
  std::optional<std::string> language;
  std::optional<std::string> target_job_title;
  std::optional<std::string> target_company;
  std::optional<std::string> origin;
  std::vector<ImportSectionInput> sections;
};

constexpr auto describe_record(std::type_identity<ImportDocumentInput>) {
  using R = ImportDocumentInput;
  // Theme comes before language here, the reverse of the create, update and save records. In the
  // array form element 2 is the theme and element 3 the language, so an array laid out for
  // CreateDocumentInput would swap the two.
  return record_description<R>(
      "ImportDocumentInput", member("title", &R::title), member("template", &R::template_name),
      member("themeJson", &R::theme_json), member("language", &R::language),
      member("targetJobTitle", &R::target_job_title),
      member("targetCompany", &R::target_company), member("origin", &R::origin),
      member("sections", &R::sections));
}

// Values arrive raw: a score of 130 is accepted here and limited by save_ai_analysis_record, which
// also checks the type name and the document id.
struct SaveAiAnalysisRecordInput {
  std::string document_id;
  std::string analysis_type;
  JsonValue payload;
  std::optional<std::int64_t> score;
  std::optional<std::int64_t> issue_count;
  std::optional<std::string> target_job_title;
  std::optional<std::string> target_company;
};

constexpr auto describe_record(std::type_identity<SaveAiAnalysisRecordInput>) {
  using R = SaveAiAnalysisRecordInput;
  // The input key is "payload" and takes JSON itself, whereas the saved record answers with
  // "payloadJson", which is text.
  return record_description<R>(
      "SaveAiAnalysisRecordInput", member("documentId", &R::document_id),
      member("analysisType", &R::analysis_type), member("payload", &R::payload),
      member("score", &R::score), member("issueCount", &R::issue_count),
      member("targetJobTitle", &R::target_job_title),
      member("targetCompany", &R::target_company));
}

// With neither filter set the listing spans all documents and types.
struct ListAiAnalysisRecordsInput {
  std::optional<std::string> document_id;
  std::optional<std::string> analysis_type;
  std::optional<std::uint32_t> limit;  // the body applies the default of 10
};

constexpr auto describe_record(std::type_identity<ListAiAnalysisRecordsInput>) {
  using R = ListAiAnalysisRecordsInput;
  return record_description<R>("ListAiAnalysisRecordsInput",
                               member("documentId", &R::document_id),
                               member("analysisType", &R::analysis_type),
                               member("limit", &R::limit));
}

// Serves as command input and as part of the stored profile text, so renaming a key also affects
// profiles saved earlier.
struct CareerProfileModule {
  std::string id;
  std::string kind;
  std::string title;
  std::string text;
  JsonValue items;
};

constexpr auto describe_record(std::type_identity<CareerProfileModule>) {
  using R = CareerProfileModule;
  // A module needs its id and title; kind, text and items may be missing, so {"id": "a", "title":
  // "Skills"} is enough.
  return record_description<R>("CareerProfileModule", member("id", &R::id),
                               defaulted_member("kind", &R::kind), member("title", &R::title),
                               defaulted_member("text", &R::text),
                               defaulted_member("items", &R::items));
}

struct CareerProfile {
  std::uint32_t version = 1;
  JsonValue basics;
  std::vector<CareerProfileModule> modules;
  std::int64_t updated_at_epoch_ms = 0;
};

// All members have defaults, which get_career_profile relies on when it parses "{}" for a missing
// text. A new member without a default would make profiles stored before it unreadable.
constexpr auto describe_record(std::type_identity<CareerProfile>) {
  using R = CareerProfile;
  // The version names its default explicitly so that a missing key reads as 1, the same as the
  // field's initial value.
  return record_description<R>(
      "CareerProfile", defaulted_member("version", &R::version, [] { return std::uint32_t{1}; }),
      defaulted_member("basics", &R::basics), defaulted_member("modules", &R::modules),
      defaulted_member("updatedAtEpochMs", &R::updated_at_epoch_ms));
}

}  // namespace qv::documents
