// When the first round of a stream with resume tools is made to call replaceResumeText.
#include "ai/resume_tool_forcing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/json_reader.h"

namespace {

using qv::JsonValue;

std::vector<JsonValue> messages(const std::string& json_array) {
  auto parsed = qv::parse_json_text(json_array);
  EXPECT_TRUE(parsed && parsed->is_array()) << json_array;
  std::vector<JsonValue> list;
  if (parsed) list.assign(parsed->begin(), parsed->end());
  return list;
}

std::string user(const std::string& content_json) {
  return R"({"role":"user","content":)" + content_json + "}";
}

TEST(ResumeToolForcing, OnlyAnExplicitRequestToPolishForcesTheFirstRound) {
  const std::string context = R"(\n\nResume context:\nplease polish and apply )";
  const std::vector<std::pair<std::string, bool>> cases = {
      {"[" + user(R"("帮我润色一下个人简介")") + "]", true},
      {"[" + user(R"("POLISH my summary")") + "]", true},
      {"[" + user(R"("Could you polish, please?")") + "]", true},
      {"[" + user(R"("please polish")") + "]", true},
      {"[" + user(R"("请polish一下")") + "]", true},
      // Asking about applying is a question, not an edit request.
      {"[" + user(R"("Should I apply to this job?")") + "]", false},
      {"[" + user(R"("这个职位我应该应用哪些技能")") + "]", false},
      {"[" + user(R"("Apply the changes")") + "]", false},
      {"[" + user(R"("a polished summary")") + "]", false},
      {"[" + user(R"("unpolish")") + "]", false},
      // Only the request counts, not the resume quoted below it.
      {"[" + user("\"Is this good?" + context + "润色\"") + "]", false},
      {"[" + user("\"polish this" + context + "\"") + "]", true},
      // The last user message decides; parts are joined by line breaks.
      {"[" + user(R"("polish")") + "," + user(R"("thanks")") + "]", false},
      {"[" + user(R"([{"type":"text","text":"first"},{"type":"x","content":"polish"}])") + "]",
       true},
      {"[" + user(R"([{"type":"image","url":"polish"}])") + "]", false},
      {R"([{"role":"system","content":"polish"}])", false},
      {"[]", false},
      // Once a tool has answered, the model chooses for itself.
      {"[" + user(R"("润色")") + R"(,{"role":"tool","content":"{}"}])", false},
      {"[" + user(R"([{"type":"tool_result","content":"x"},{"type":"text","text":"polish"}])") +
           "]",
       false},
  };
  for (const auto& [list, forced] : cases) {
    EXPECT_EQ(qv::ai::should_force_replace_tool(messages(list)), forced) << list;
  }
}

}  // namespace
