// Building a parsed resume document from the model's JSON.
#include "storage/documents/parsed_resume_document.h"

#include <gtest/gtest.h>

#include <string>

#include "support/json_reader.h"
#include "support/json_writer.h"
#include "test_support/json_text.h"

namespace {

using qv::JsonValue;
using qv::documents::resume_from_parsed_json;

using qv::test::json;

TEST(ParsedResumeDocument, NonObjectsAndUnknownKeysGiveNoSections) {
  // An array, a string, a number, an empty object and an object with only an unknown key all end
  // in the same default document.
  for (const char* value : {"[1]", "\"text\"", "5", "{}", R"({"other":[1]})"}) {
    const auto document = resume_from_parsed_json(json(value), "en");
    EXPECT_EQ(qv::write_compact_json(document),
              R"({"title":"Imported Resume","template":"classic","language":"en","sections":[]})")
        << value;
  }
}

TEST(ParsedResumeDocument, SectionsFollowTheirConditionsInTableOrder) {
  const auto document = resume_from_parsed_json(json(R"({
      "languages":[{"language":"en","id":"l1"}],
      "skills":["Go",{"name":"SQL","id":"  "},7],
      "summary":" ",
      "workExperience":{},
      "education":[],
      "projects":[{"name":"p","id":"p1"}],
      "personalInfo":{"fullName":"  ","email":"e"}})"),
                                                "zh-CN");
  std::vector<std::string> types;
  for (const auto& section : document.sections) types.push_back(section.section_type);
  // The order is fixed, not the input's, where languages came first. The empty workExperience
  // object and education array give no section, while a summary of one space does.
  EXPECT_EQ(types, (std::vector<std::string>{"personal_info", "summary", "skills", "projects",
                                             "languages"}));
  // A blank fullName is taken as it stands; the default title appears in the tests where no name
  // is given.
  EXPECT_EQ(document.title, "  ");
  EXPECT_EQ(document.language, "zh-CN");
  EXPECT_EQ(document.sections[0].title, "个人信息");
  EXPECT_EQ(document.sections[2].title, "专业技能");
  EXPECT_EQ(document.sections[1].content, json(R"({"text":" "})"));

  // A plain string becomes an item's name, an object keeps its members, and the number 7 leaves an
  // item holding nothing but an id.
  const JsonValue& categories = document.sections[2].content["categories"];
  ASSERT_EQ(categories.size(), 3u);
  EXPECT_EQ(categories[0]["name"], "Go");
  EXPECT_EQ(categories[1]["name"], "SQL");
  EXPECT_EQ(categories[2].size(), 1u);
  // Items without an id get a generated one of 36 characters, and so does SQL, whose id was blank.
  // A usable id such as p1 is kept.
  for (const JsonValue& item : categories) EXPECT_EQ(item["id"].get<std::string>().size(), 36u);
  EXPECT_NE(categories[0]["id"], categories[2]["id"]);
  EXPECT_EQ(document.sections[3].content["items"][0]["id"], "p1");
}

TEST(ParsedResumeDocument, TitlesAndWrittenForm) {
  const JsonValue parsed = json(R"({"personalInfo":null,"education":[{"school":"S","id":"e1"}]})");
  // Chinese titles come with zh and zh-CN; uppercase ZH and an empty locale fall back to English.
  // Education is at index 1 because a null personalInfo still makes a section.
  for (const char* locale : {"ZH", "", "en"}) {
    EXPECT_EQ(resume_from_parsed_json(parsed, locale).sections[1].title, "Education");
  }
  const auto document = resume_from_parsed_json(parsed, "zh");
  // The null personalInfo is written as null content, and the education item's keys come out
  // sorted, id before school.
  EXPECT_EQ(
      qv::write_compact_json(document),
      R"({"title":"Imported Resume","template":"classic","language":"zh","sections":[)"
      R"({"sectionType":"personal_info","title":"个人信息","content":null},)"
      R"({"sectionType":"education","title":"教育背景","content":{"items":[{"id":"e1","school":"S"}]}}]})");
}

}  // namespace
