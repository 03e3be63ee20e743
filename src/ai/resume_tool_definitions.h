// The three resume-editing tools offered to the model when a stream edits a stored resume:
// their names, their definitions as sent in every chat request, and the records their
// arguments are read into (support/records/record_reader.h gives each record its reader:
// read_json_value_as<ReplaceResumeTextToolInput>(arguments) and so on).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "support/json_value.h"
#include "support/records/record_reader.h"

namespace qv::ai {

inline constexpr std::string_view kReplaceResumeTextTool = "replaceResumeText";
inline constexpr std::string_view kUpdateSectionTool = "updateSection";
inline constexpr std::string_view kUpdateResumeMetadataTool = "updateResumeMetadata";

// The tool list, or null when the stream has no document to edit (absent, or nothing but
// Unicode white space). The list is the same for every stream, so it is built once; it is a
// free JsonValue, written with the members of every object in ascending byte order.
const JsonValue* build_resume_tool_definitions(const std::optional<std::string>& document_id);

struct ResumeTextReplacementInput {
  std::string section_id;
  std::string original_text;
  std::string replacement_text;
  std::optional<std::string> reason;
};

constexpr auto describe_record(std::type_identity<ResumeTextReplacementInput>) {
  using R = ResumeTextReplacementInput;
  return record_description<R>("ResumeTextReplacementInput", member("sectionId", &R::section_id),
                               member("originalText", &R::original_text),
                               member("replacementText", &R::replacement_text),
                               member("reason", &R::reason));
}

// An empty patch list reads; the tool itself refuses it.
struct ReplaceResumeTextToolInput {
  std::vector<ResumeTextReplacementInput> patches;
};

constexpr auto describe_record(std::type_identity<ReplaceResumeTextToolInput>) {
  using R = ReplaceResumeTextToolInput;
  return record_description<R>("ReplaceResumeTextToolInput", member("patches", &R::patches));
}

// `content` is required but may be any value, null included; the tool wants an object.
struct UpdateSectionToolInput {
  std::string section_id;
  std::optional<std::string> title;
  JsonValue content;
};

constexpr auto describe_record(std::type_identity<UpdateSectionToolInput>) {
  using R = UpdateSectionToolInput;
  return record_description<R>("UpdateSectionToolInput", member("sectionId", &R::section_id),
                               member("title", &R::title), member("content", &R::content));
}

// Every field optional, null the same as absent; an input with none reads.
struct UpdateResumeMetadataToolInput {
  std::optional<std::string> title;
  std::optional<std::string> template_name;
  std::optional<std::string> language;
  std::optional<std::string> target_job_title;
  std::optional<std::string> target_company;
};

constexpr auto describe_record(std::type_identity<UpdateResumeMetadataToolInput>) {
  using R = UpdateResumeMetadataToolInput;
  return record_description<R>(
      "UpdateResumeMetadataToolInput", member("title", &R::title),
      member("template", &R::template_name), member("language", &R::language),
      member("targetJobTitle", &R::target_job_title), member("targetCompany", &R::target_company));
}

}  // namespace qv::ai
