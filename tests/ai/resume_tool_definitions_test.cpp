// The resume tools as the model sees them, and the readers of their arguments.
#include "ai/resume_tool_definitions.h"

#include <gtest/gtest.h>

#include <string>

#include "support/json_writer.h"
#include "test_support/json_text.h"
#include "test_support/resume_tool_list.h"

namespace {

using qv::JsonValue;
using qv::test::json;

// The list is compared as compact text, byte for byte, so a change in member order or wording
// fails here just as a missing tool does.
TEST(ResumeToolDefinitions, ListIsExactlyTheThreeToolsWithMembersSorted) {
  const JsonValue* tools = qv::ai::build_resume_tool_definitions(std::string("doc-1"));
  ASSERT_NE(tools, nullptr);
  EXPECT_EQ(qv::write_compact_json(*tools), qv::test::expected_resume_tool_list());
}

TEST(ResumeToolDefinitions, OnlyAnIdWithSomethingBesidesWhiteSpaceGetsTools) {
  EXPECT_EQ(qv::ai::build_resume_tool_definitions(std::nullopt), nullptr);
  // The last two entries hold the ideographic space, the no-break space and the line separator, so
  // the blank check has to know Unicode white space; testing for ASCII spaces alone would hand out
  // tools for them.
  for (const char* blank : {"", "   ", "\u3000", " \t\n\u00a0\u2028"}) {
    EXPECT_EQ(qv::ai::build_resume_tool_definitions(std::string(blank)), nullptr) << blank;
  }
  const JsonValue* padded = qv::ai::build_resume_tool_definitions(std::string(" doc-1 "));
  ASSERT_NE(padded, nullptr);
  // Two pointers are compared, not two lists. Different ids must get the very same object, so the
  // id only decides whether there are tools, and a list built anew for each call would fail even
  // with equal contents.
  EXPECT_EQ(padded, qv::ai::build_resume_tool_definitions(std::string("other")));
}

// Folds both outcomes into one string, so a single comparison checks a success ("read") or the
// exact message. Input appears in no parameter and has to be named at each call.
template <typename Input>
std::string read_error(const std::string& arguments) {
  auto read = qv::read_json_value_as<Input>(json(arguments));
  return read ? "read" : read.error();
}

TEST(ResumeToolInputs, ReadersAcceptWhatTheToolsSendAndIgnoreExtraMembers) {
  // The first patch is an object with an unknown member, the second an array read by position: "t"
  // becomes the section id and the fourth element, "why", the reason.
  auto replace = qv::read_json_value_as<qv::ai::ReplaceResumeTextToolInput>(
      json(R"({"patches":[{"sectionId":"s","originalText":"a","replacementText":"b","reason":null,)"
           R"("extra":1},["t","c","d","why"]]})"));
  ASSERT_TRUE(replace) << replace.error();
  ASSERT_EQ(replace->patches.size(), 2u);
  EXPECT_FALSE(replace->patches[0].reason);
  EXPECT_EQ(replace->patches[1].section_id, "t");
  EXPECT_EQ(replace->patches[1].reason, "why");
  // An empty list is well formed for the reader; refusing it is left to the execution of the tool.
  EXPECT_EQ(read_error<qv::ai::ReplaceResumeTextToolInput>(R"({"patches":[]})"), "read");

  // A content of null counts as given and is kept as a JSON null, while leaving the member out is
  // an error. The title may be left out.
  auto section = qv::read_json_value_as<qv::ai::UpdateSectionToolInput>(json(R"({"sectionId":"s",)"
                                                                             R"("content":null})"));
  ASSERT_TRUE(section) << section.error();
  EXPECT_TRUE(section->content.is_null());
  EXPECT_FALSE(section->title);

  // An empty string and null must stay apart: "" is a value to store, null means the field was not
  // sent.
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
  // A wrong type is reported by the value found and the type expected; unlike a missing field, the
  // message does not say which member it was.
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
  // The array form needs all its positions, even the optional reason, which an object may leave
  // out. Three strings therefore fail here, although the same three as named members would read.
  EXPECT_EQ(read_error<ResumeTextReplacementInput>(R"(["s","a","b"])"),
            "invalid length 3, expected struct ResumeTextReplacementInput with 4 elements");
  EXPECT_EQ(read_error<UpdateSectionToolInput>(R"(["s",null])"),
            "invalid length 2, expected struct UpdateSectionToolInput with 3 elements");
  EXPECT_EQ(read_error<UpdateResumeMetadataToolInput>("[null]"),
            "invalid length 1, expected struct UpdateResumeMetadataToolInput with 5 elements");
  // Too many elements give a message of their own that does not name the record: three fit, the
  // fourth is refused.
  EXPECT_EQ(read_error<UpdateSectionToolInput>(R"(["s",null,{},1])"),
            "invalid length 4, expected fewer elements in array");
}

}  // namespace
