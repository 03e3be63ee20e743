// The resume tools as the model sees them, and the readers of their arguments.
#include "ai/resume_tool_definitions.h"

#include <gtest/gtest.h>

#include <string>

#include "support/json_writer.h"
#include "test_support/json_text.h"

namespace {

using qv::JsonValue;
using qv::test::json;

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

constexpr const char* kD2 = "The exact sectionId from the resume context.";

constexpr const char* kD3 =
    "The exact original text to replace. It must exist verbatim inside a single leaf string "
    "value of the target section content. Do NOT include JSON syntax (quotes around the "
    "value, square brackets, the key name, or leading whitespace) — pick the bare text inside "
    "one string value.";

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

constexpr const char* kD5 =
    "The complete section content object (the backend deep-merges it). Must match the shape "
    "of the section's existing content (e.g. { \"items\": [...] } for list-like sections, { "
    "\"text\": \"...\" } for summary-like sections). Include all sibling fields you want to "
    "keep so the merge result is predictable.";

constexpr const char* kD6 =
    "Update top-level resume metadata such as title, language, template, target job title, or "
    "target company.";

std::string q(const char* text) { return qv::quote_json_string(text); }

std::string expected_tool_list() {
  const std::string string_type = R"("type":"string")";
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
  const std::string update_metadata =
      R"({"function":{"description":)" + q(kD6) +
      R"(,"name":"updateResumeMetadata","parameters":{"additionalProperties":false,)"
      R"("properties":{"language":{"type":"string"},"targetCompany":{"type":"string"},)"
      R"("targetJobTitle":{"type":"string"},"template":{"type":"string"},)"
      R"("title":{"type":"string"}},"type":"object"}},"type":"function"})";
  return "[" + replace + "," + update_section + "," + update_metadata + "]";
}

TEST(ResumeToolDefinitions, ListIsExactlyTheThreeToolsWithMembersSorted) {
  const JsonValue* tools = qv::ai::build_resume_tool_definitions(std::string("doc-1"));
  ASSERT_NE(tools, nullptr);
  EXPECT_EQ(qv::write_compact_json(*tools), expected_tool_list());
}

TEST(ResumeToolDefinitions, OnlyAnIdWithSomethingBesidesWhiteSpaceGetsTools) {
  EXPECT_EQ(qv::ai::build_resume_tool_definitions(std::nullopt), nullptr);
  for (const char* blank : {"", "   ", "\u3000", " \t\n\u00a0\u2028"}) {
    EXPECT_EQ(qv::ai::build_resume_tool_definitions(std::string(blank)), nullptr) << blank;
  }
  const JsonValue* padded = qv::ai::build_resume_tool_definitions(std::string(" doc-1 "));
  ASSERT_NE(padded, nullptr);
  EXPECT_EQ(padded, qv::ai::build_resume_tool_definitions(std::string("other")));
}

template <typename Input>
std::string read_error(const std::string& arguments) {
  auto read = qv::read_json_value_as<Input>(json(arguments));
  return read ? "read" : read.error();
}

TEST(ResumeToolInputs, ReadersAcceptWhatTheToolsSendAndIgnoreExtraMembers) {
  auto replace = qv::read_json_value_as<qv::ai::ReplaceResumeTextToolInput>(
      json(R"({"patches":[{"sectionId":"s","originalText":"a","replacementText":"b","reason":null,)"
           R"("extra":1},["t","c","d","why"]]})"));
  ASSERT_TRUE(replace) << replace.error();
  ASSERT_EQ(replace->patches.size(), 2u);
  EXPECT_FALSE(replace->patches[0].reason);
  EXPECT_EQ(replace->patches[1].section_id, "t");
  EXPECT_EQ(replace->patches[1].reason, "why");
  EXPECT_EQ(read_error<qv::ai::ReplaceResumeTextToolInput>(R"({"patches":[]})"), "read");

  auto section = qv::read_json_value_as<qv::ai::UpdateSectionToolInput>(json(R"({"sectionId":"s",)"
                                                                             R"("content":null})"));
  ASSERT_TRUE(section) << section.error();
  EXPECT_TRUE(section->content.is_null());
  EXPECT_FALSE(section->title);

  auto metadata = qv::read_json_value_as<qv::ai::UpdateResumeMetadataToolInput>(
      json(R"({"title":"","language":null})"));
  ASSERT_TRUE(metadata) << metadata.error();
  EXPECT_EQ(metadata->title, "");
  EXPECT_FALSE(metadata->language);
  EXPECT_EQ(read_error<qv::ai::UpdateResumeMetadataToolInput>("{}"), "read");
}

TEST(ResumeToolInputs, ReaderMessagesNameTheFieldOrTheRecord) {
  using qv::ai::ReplaceResumeTextToolInput;
  using qv::ai::ResumeTextReplacementInput;
  using qv::ai::UpdateResumeMetadataToolInput;
  using qv::ai::UpdateSectionToolInput;
  EXPECT_EQ(read_error<ReplaceResumeTextToolInput>(
                R"({"patches":[{"sectionId":"s","originalText":"a"}]})"),
            "missing field `replacementText`");
  EXPECT_EQ(read_error<ResumeTextReplacementInput>(
                R"({"sectionId":5,"originalText":"a","replacementText":"b"})"),
            "invalid type: integer `5`, expected a string");
  EXPECT_EQ(read_error<UpdateSectionToolInput>(R"({"sectionId":"s"})"), "missing field `content`");
  EXPECT_EQ(read_error<UpdateSectionToolInput>(R"("text")"),
            "invalid type: string \"text\", expected struct UpdateSectionToolInput");
  EXPECT_EQ(read_error<ReplaceResumeTextToolInput>("7"),
            "invalid type: integer `7`, expected struct ReplaceResumeTextToolInput");
  EXPECT_EQ(read_error<UpdateResumeMetadataToolInput>("true"),
            "invalid type: boolean `true`, expected struct UpdateResumeMetadataToolInput");
  EXPECT_EQ(read_error<ResumeTextReplacementInput>("null"),
            "invalid type: null, expected struct ResumeTextReplacementInput");

  EXPECT_EQ(read_error<ReplaceResumeTextToolInput>("[]"),
            "invalid length 0, expected struct ReplaceResumeTextToolInput with 1 element");
  EXPECT_EQ(read_error<ResumeTextReplacementInput>(R"(["s","a","b"])"),
            "invalid length 3, expected struct ResumeTextReplacementInput with 4 elements");
  EXPECT_EQ(read_error<UpdateSectionToolInput>(R"(["s",null])"),
            "invalid length 2, expected struct UpdateSectionToolInput with 3 elements");
  EXPECT_EQ(read_error<UpdateResumeMetadataToolInput>("[null]"),
            "invalid length 1, expected struct UpdateResumeMetadataToolInput with 5 elements");
  EXPECT_EQ(read_error<UpdateSectionToolInput>(R"(["s",null,{},1])"),
            "invalid length 4, expected fewer elements in array");
}

}  // namespace
