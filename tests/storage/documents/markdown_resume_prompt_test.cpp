#include "storage/documents/markdown_resume_prompt.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "support/json_reader.h"

namespace {

// The schema the model fills in: the line after its heading in the prompt.
qv::JsonValue prompt_schema() {
  const std::string_view prompt = qv::documents::kMarkdownResumeParserPrompt;
  constexpr std::string_view heading = "REQUIRED JSON SCHEMA:\n";
  const auto start = prompt.find(heading) + heading.size();
  const auto schema = qv::parse_json_text(prompt.substr(start, prompt.find('\n', start) - start));
  EXPECT_TRUE(schema) << schema.error();
  return schema ? *schema : qv::JsonValue();
}

// Every member the imported resume keeps has a place in the schema, so a resume written out
// and read back keeps it too.
TEST(MarkdownResumePrompt, AsksForEveryMemberTheImportedResumeKeeps) {
  const qv::JsonValue schema = prompt_schema();
  const struct {
    const char* list;
    std::vector<const char*> members;
  } entries[] = {
      {"workExperience",
       {"company", "position", "location", "startDate", "endDate", "current", "description",
        "technologies", "highlights"}},
      {"education",
       {"institution", "degree", "field", "location", "startDate", "endDate", "gpa", "highlights"}},
      {"skills", {"name", "skills"}},
      {"projects",
       {"name", "url", "startDate", "endDate", "description", "technologies", "highlights"}},
      {"certifications", {"name", "issuer", "date", "url"}},
      {"languages", {"language", "proficiency", "description"}},
  };
  for (const auto& entry : entries) {
    ASSERT_TRUE(schema.contains(entry.list)) << entry.list;
    const qv::JsonValue& first = schema[entry.list].at(0);
    for (const char* member : entry.members) {
      EXPECT_TRUE(first.contains(member)) << entry.list << "." << member;
    }
  }
  EXPECT_EQ(schema["personalInfo"].size(), 20u);
  EXPECT_TRUE(schema["personalInfo"]["customLinks"].at(0).contains("url"));
}

// The interface's import prompts are made from the same file, so every path asks alike.
TEST(MarkdownResumePrompt, AsksForTheSchemaOfEveryImportPrompt) {
  std::ifstream file(std::string(QV_SOURCE_DIR) + "/shell/resume_answer_schema.json");
  const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  const auto shared = qv::parse_json_text(text);
  ASSERT_TRUE(shared) << shared.error();
  EXPECT_EQ(prompt_schema(), *shared);
}

}  // namespace
