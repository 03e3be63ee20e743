/*
 * Builds the JSON definitions of the three editing tools. One function per tool fills a JSON
 * Schema for the arguments, and function_tool wraps it with the name and description. The property
 * names must equal the member names in the header's describe_record functions, because the model's
 * arguments come back under them. The finished list is shared by later calls through a const
 * pointer.
 */
#include "ai/resume_tool_definitions.h"

#include "support/unicode_trim.h"

namespace qv::ai {
namespace {

// The descriptions are instructions to the model: they steer how it edits, so every word,
// dash and quote is kept exactly.
constexpr const char* kReplaceDescription =
    "Replace exact text inside existing resume sections without overwriting the whole section. "
    "Use this only for verbatim polish/rewrite of an existing leaf string value (e.g. a summary "
    "sentence, a single bullet, or a single description paragraph). Each patch replaces the "
    "first exact originalText occurrence found in the target section content. The originalText "
    "MUST be a verbatim substring of a single leaf string value in the section content (not a "
    "JSON source fragment with quotes, brackets, keys, or indentation). Never use this tool to "
    "fill an empty array/object field or to add new structured items \u2014 use updateSection "
    "instead.";

// Shared by the replace and update tools, which both look the section up by this id.
constexpr const char* kSectionIdDescription = "The exact sectionId from the resume context.";

// This mirrors replace_first_in_leaf_strings, which searches one string value at a time. Text that
// spans two values, or that includes a key or its quotes, would not be found.
constexpr const char* kOriginalTextDescription =
    "The exact original text to replace. It must exist verbatim inside a single leaf string "
    "value of the target section content. Do NOT include JSON syntax (quotes around the value, "
    "square brackets, the key name, or leading whitespace) \u2014 pick the bare text inside one "
    "string value.";

// The merge rules told to the model here are those of deep_merge_json: omitted keys stay and
// arrays are replaced whole. If the merge changes, this text has to change with it, or the model
// will send content that loses entries.
constexpr const char* kUpdateSectionDescription =
    "Add or rewrite structured fields inside an existing resume section. Use this whenever the "
    "edit involves structured fields such as an items array (work_experience, education, "
    "projects, skills, etc.), description, technologies, highlights, or any nested object/array "
    "field \u2014 including filling empty fields (e.g. an empty highlights array or an empty "
    "description). The `content` field must be a JSON object representing the section content; "
    "the backend deep-merges it into the existing content so keys you omit are preserved, but "
    "you SHOULD still echo back the full content object shape for the affected section "
    "(including unchanged sibling fields) so the result is predictable. Arrays replace "
    "wholesale (not element-wise merge), so always send the complete items array you want the "
    "section to end up with. Example for a work_experience section: content = { \"items\": [{ "
    "\"id\": \"<keep existing id>\", \"company\": \"...\", \"position\": \"...\", \"location\": "
    "\"...\", \"startDate\": \"...\", \"endDate\": null, \"current\": false, \"description\": "
    "\"...\", \"technologies\": [\"...\"], \"highlights\": [\"...\"] }] }. Prefer this tool over "
    "replaceResumeText whenever you are adding new fields, populating empty arrays/objects, or "
    "rewriting multiple related fields at once.";

constexpr const char* kContentDescription =
    "The complete section content object (the backend deep-merges it). Must match the shape of "
    "the section's existing content (e.g. { \"items\": [...] } for list-like sections, { "
    "\"text\": \"...\" } for summary-like sections). Include all sibling fields you want to keep "
    "so the merge result is predictable.";

constexpr const char* kMetadataDescription =
    "Update top-level resume metadata such as title, language, template, target job title, or "
    "target company.";

// Members are written in ascending byte order here and in the schemas below, so a new one belongs
// at its sorted place.
JsonValue described_string(const char* description) {
  return JsonValue{{"description", description}, {"type", "string"}};
}

JsonValue function_tool(std::string_view name, const char* description, JsonValue parameters) {
  return JsonValue{
      {"function",
       {{"description", description}, {"name", name}, {"parameters", std::move(parameters)}}},
      {"type", "function"}};
}

// The schema for one patch is built first and then nested as the item type of the "patches" array.
// "reason" is left out of the required list, which matches its optional field in the record.
JsonValue replace_text_tool() {
  JsonValue patch = {
      {"additionalProperties", false},
      {"properties",
       {{"originalText", described_string(kOriginalTextDescription)},
        {"reason", described_string("Optional short explanation for the edit.")},
        {"replacementText", described_string("The replacement text.")},
        {"sectionId", described_string(kSectionIdDescription)}}},
      {"required", JsonValue::array({"sectionId", "originalText", "replacementText"})},
      {"type", "object"}};
  // minItems asks the model for at least one patch; replace_resume_text still checks for an empty
  // list, since a schema sent to a model does not bind its answer.
  JsonValue parameters = {
      {"additionalProperties", false},
      {"properties",
       {{"patches", {{"items", std::move(patch)}, {"minItems", 1}, {"type", "array"}}}}},
      {"required", JsonValue::array({"patches"})},
      {"type", "object"}};
  return function_tool(kReplaceResumeTextTool, kReplaceDescription, std::move(parameters));
}

// "content" is declared as an object without listing its properties, because the shape differs
// between section types. Leaving out "title" keeps the present one.
JsonValue update_section_tool() {
  JsonValue parameters = {
      {"additionalProperties", false},
      {"properties",
       {{"content", {{"description", kContentDescription}, {"type", "object"}}},
        {"sectionId", described_string(kSectionIdDescription)},
        {"title", described_string("Optional new title for the section. Omit to keep the "
                                   "existing title.")}}},
      {"required", JsonValue::array({"sectionId", "content"})},
      {"type", "object"}};
  return function_tool(kUpdateSectionTool, kUpdateSectionDescription, std::move(parameters));
}

// There is no required list, so the schema accepts any subset of the fields, even none. The empty
// case is refused when the tool runs.
JsonValue update_metadata_tool() {
  JsonValue properties = JsonValue::object();
  // These are the JSON names, not the C++ field names: "template" is read into template_name.
  // "targetCompany" comes before "template" because 'a' sorts before 'e'.
  for (const char* field : {"language", "targetCompany", "targetJobTitle", "template", "title"}) {
    properties[field] = JsonValue{{"type", "string"}};
  }
  JsonValue parameters = {
      {"additionalProperties", false}, {"properties", std::move(properties)}, {"type", "object"}};
  return function_tool(kUpdateResumeMetadataTool, kMetadataDescription, std::move(parameters));
}

}  // namespace

const JsonValue* build_resume_tool_definitions(const std::optional<std::string>& document_id) {
  // The test for an absent id must come first, since the trim dereferences it. An id of "  " gives
  // null just as an absent one does.
  if (!document_id || support::trim_unicode_whitespace(*document_id).empty()) return nullptr;
  // A function-local static is initialised once, even when several threads arrive together. The
  // returned pointer stays valid until the program shuts down, and the caller must not delete it.
  static const JsonValue definitions =
      JsonValue::array({replace_text_tool(), update_section_tool(), update_metadata_tool()});
  return &definitions;
}

}  // namespace qv::ai
