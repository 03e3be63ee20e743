/*
 * Assembles the expected JSON text of three tools by joining raw string pieces with descriptions
 * that are escaped on the way in. Nothing is parsed or sorted here, so the order of members, the
 * commas and the absence of spaces between them are exactly as typed, and a change to a tool has
 * to be repeated by hand. Each description stands in a constant as plain text and passes through q
 * where it is inserted.
 */
#include "test_support/resume_tool_list.h"

#include "support/json_writer.h"

namespace qv::test {
namespace {

// The descriptions as the model must receive them, em dashes, backticks and quotes included.
constexpr const char* kD1 =
    "Replace exact text inside existing resume sections without overwriting the whole "
    "section. Use this only for verbatim polish/rewrite of an existing leaf string value "
    "(e.g. a summary sentence, a single bullet, or a single description paragraph). Each "
    "patch replaces the first exact originalText occurrence found in the target section "
    "content. The originalText MUST be a verbatim substring of a single leaf string value in "
    "the section content (not a JSON source fragment with quotes, brackets, keys, or "
    "indentation). Never use this tool to fill an empty array/object field or to add new "
    "structured items — use updateSection instead.";

// Shared by the sectionId members of replaceResumeText and updateSection, so a new wording changes
// both.
constexpr const char* kD2 = "The exact sectionId from the resume context.";

// Describes originalText. The compiler joins neighbouring literals with nothing between them, so
// each piece must carry its own space at the break.
constexpr const char* kD3 =
    "The exact original text to replace. It must exist verbatim inside a single leaf string "
    "value of the target section content. Do NOT include JSON syntax (quotes around the "
    "value, square brackets, the key name, or leading whitespace) — pick the bare text inside "
    "one string value.";

// The backslashes before quotes belong to the C++ source only: the constant holds { "items": and q
// escapes the quotes again for the JSON text.
constexpr const char* kD4 =
    "Add or rewrite structured fields inside an existing resume section. Use this whenever "
    "the edit involves structured fields such as an items array (work_experience, education, "
    "projects, skills, etc.), description, technologies, highlights, or any nested "
    "object/array field — including filling empty fields (e.g. an empty highlights array or "
    "an empty description). The `content` field must be a JSON object representing the "
    "section content; the backend deep-merges it into the existing content so keys you omit "
    "are preserved, but you SHOULD still echo back the full content object shape for the "
    "affected section (including unchanged sibling fields) so the result is predictable. "
    "Arrays replace wholesale (not element-wise merge), so always send the complete items "
    "array you want the section to end up with. Example for a work_experience section: "
    "content = { \"items\": [{ \"id\": \"<keep existing id>\", \"company\": \"...\", "
    "\"position\": \"...\", \"location\": \"...\", \"startDate\": \"...\", \"endDate\": null, "
    "\"current\": false, \"description\": \"...\", \"technologies\": [\"...\"], "
    "\"highlights\": [\"...\"] }] }. Prefer this tool over replaceResumeText whenever you are "
    "adding new fields, populating empty arrays/objects, or rewriting multiple related fields "
    "at once.";

// Describes content, whose schema says only that it is an object and lists no members, so this
// text alone tells the model which shape to send.
constexpr const char* kD5 =
    "The complete section content object (the backend deep-merges it). Must match the shape "
    "of the section's existing content (e.g. { \"items\": [...] } for list-like sections, { "
    "\"text\": \"...\" } for summary-like sections). Include all sibling fields you want to "
    "keep so the merge result is predictable.";

constexpr const char* kD6 =
    "Update top-level resume metadata such as title, language, template, target job title, or "
    "target company.";

// Supplies the surrounding quotes too, which is why the pieces before and after a call have none
// of their own.
std::string q(const char* text) { return quote_json_string(text); }

}  // namespace

std::string expected_resume_tool_list() {
  // Has no comma in front, so each use after a description adds one. The sectionId member comes
  // out as "sectionId":{"description":"The exact sectionId from the resume
  // context.","type":"string"}.
  const std::string string_type = R"("type":"string")";
  // Two object schemas are nested here: the outer one requires patches, an array of at least one
  // item, and the inner one describes a patch. In a patch reason is the only member not required.
  // The names in a required array are not in alphabetical order, unlike the members, so keep them
  // as they stand.
  const std::string replace =
      R"({"function":{"description":)" + q(kD1) +
      R"(,"name":"replaceResumeText","parameters":{"additionalProperties":false,)"
      R"("properties":{"patches":{"items":{"additionalProperties":false,"properties":{)"
      R"("originalText":{"description":)" +
      q(kD3) + "," + string_type + "}," +
      R"("reason":{"description":"Optional short explanation for the edit.",)" + string_type +
      "}," + R"("replacementText":{"description":"The replacement text.",)" + string_type + "}," +
      R"("sectionId":{"description":)" + q(kD2) + "," + string_type + "}}," +
      R"("required":["sectionId","originalText","replacementText"],"type":"object"},)"
      R"("minItems":1,"type":"array"}},"required":["patches"],"type":"object"}},)"
      R"("type":"function"})";
  // Only sectionId and content are required; title may be left out. The raw string holding its
  // description is split in mid-sentence, with the space kept before the break.
  const std::string update_section =
      R"({"function":{"description":)" + q(kD4) +
      R"(,"name":"updateSection","parameters":{"additionalProperties":false,)"
      R"("properties":{"content":{"description":)" +
      q(kD5) + R"(,"type":"object"},)" + R"("sectionId":{"description":)" + q(kD2) + "," +
      string_type + "}," +
      R"("title":{"description":"Optional new title for the section. Omit to keep the )"
      R"(existing title.",)" +
      string_type + "}}," +
      R"("required":["sectionId","content"],"type":"object"}},"type":"function"})";
  // There is no required member, so an update may carry any of the five fields;
  // additionalProperties still rules out other names.
  const std::string update_metadata =
      R"({"function":{"description":)" + q(kD6) +
      R"(,"name":"updateResumeMetadata","parameters":{"additionalProperties":false,)"
      R"("properties":{"language":{"type":"string"},"targetCompany":{"type":"string"},)"
      R"("targetJobTitle":{"type":"string"},"template":{"type":"string"},)"
      R"("title":{"type":"string"}},"type":"object"}},"type":"function"})";
  // The order of the tools counts as well when the whole text is compared.
  return "[" + replace + "," + update_section + "," + update_metadata + "]";
}

}  // namespace qv::test
