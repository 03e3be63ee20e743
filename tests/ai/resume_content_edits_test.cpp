// Merging and reading section content, apart from storage.
#include "ai/resume_content_edits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/json_writer.h"
#include "test_support/json_text.h"

namespace {

using qv::JsonValue;
using qv::test::json;

TEST(ResumeContentEdits, DeepMergeMergesObjectsOnlyAndReplacesEverythingElse) {
  struct Case {
    const char* base;
    const char* patch;
    const char* merged;
  };
  // In the first case "a" is an object on both sides, so b survives while the array c is replaced
  // whole, [1,2] by [3]. A null in the patch is stored as a value and does not remove the member.
  const std::vector<Case> cases = {
      {R"({"a":{"b":1,"c":[1,2]},"d":2})", R"({"a":{"c":[3]},"e":null})",
       R"({"a":{"b":1,"c":[3]},"d":2,"e":null})"},
      {R"({"a":{"b":1}})", R"({"a":"text"})", R"({"a":"text"})"},
      {R"({"a":[1]})", R"({"a":{"b":1}})", R"({"a":{"b":1}})"},
      {R"({"a":1})", R"({"a":null})", R"({"a":null})"},
      {"[1,2]", R"({"a":1})", R"({"a":1})"},
      {R"({"a":1})", "[]", "[]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qv::write_compact_json(qv::ai::deep_merge_json(json(c.base), json(c.patch))),
              c.merged)
        << c.base << " + " << c.patch;
  }
}

TEST(ResumeContentEdits, StoredContentThatIsNoObjectReadsAsEmpty) {
  // The members come back ordered by name, whatever their stored order.
  EXPECT_EQ(qv::write_compact_json(qv::ai::parse_section_content(" {\"b\":1, \"a\":2}\n")),
            R"({"a":2,"b":1})");
  // No error is reported, so a caller cannot tell damaged content from an empty section. Text
  // after a complete object, as in "{} {}", also makes the whole content count as empty.
  for (const char* other : {"", "not json", "[1]", "\"text\"", "null", "{} {}", "{\"a\":"}) {
    EXPECT_EQ(qv::ai::parse_section_content(other), JsonValue::object()) << other;
  }
}

}  // namespace
