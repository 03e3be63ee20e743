// The AI commands' input records in their array form: members in declared order, the
// defaulted ones at the end optional, nothing past the last.
#include "ai/ai_inputs.h"

#include <gtest/gtest.h>

#include <string>

#include "support/json_reader.h"
#include "support/records/record_reader.h"

namespace {

// Gives an empty string when the text reads as T and the reader's message otherwise, so one string
// comparison covers both outcomes. The text itself must be valid JSON, since the parse result is
// unwrapped without a check.
template <typename T>
std::string read_error(const std::string& text) {
  const auto read = qv::read_json_value_as<T>(qv::parse_json_text(text).value());
  return read ? std::string() : read.error();
}

TEST(AiInputArrays, ThePromptStreamInputTakesElevenOrTwelveElements) {
  using qv::ai::StartAiPromptStreamInput;
  // Left without its closing bracket so that each case can end the array its own way: "]" gives 11
  // elements, one more value gives 12, two more give 13.
  const std::string eleven =
      R"(["p","hello","doc-1",null,null,"req-1","sys",["img"],[["user","hi"]],true,900)";
  const auto short_form =
      qv::read_json_value_as<StartAiPromptStreamInput>(qv::parse_json_text(eleven + "]").value());
  ASSERT_TRUE(short_form) << short_form.error();
  EXPECT_EQ(short_form->prompt, "hello");
  EXPECT_EQ(short_form->document_id, "doc-1");
  ASSERT_EQ(short_form->conversation.size(), 1u);
  EXPECT_EQ(short_form->conversation[0].content, "hi");
  EXPECT_EQ(short_form->max_tokens, 900u);
  // The twelfth element is the optional one; leaving it out reads as an unset scenario, not as an
  // error.
  EXPECT_FALSE(short_form->scenario);

  const auto full = qv::read_json_value_as<StartAiPromptStreamInput>(
      qv::parse_json_text(eleven + R"(,"translate"])").value());
  ASSERT_TRUE(full) << full.error();
  EXPECT_EQ(full->scenario, "translate");

  // Too long and too short are reported differently: 11 + 2 elements only says that fewer were
  // expected, while 2 elements names the struct and its full count of 12, the optional one
  // included.
  EXPECT_EQ(read_error<StartAiPromptStreamInput>(eleven + R"(,"translate",1])"),
            "invalid length 13, expected fewer elements in array");
  EXPECT_EQ(read_error<StartAiPromptStreamInput>(R"(["p","hello"])"),
            "invalid length 2, expected struct StartAiPromptStreamInput with 12 elements");
}

TEST(AiInputArrays, EachOtherInputReadsItsArrayForm) {
  struct Case {
    const char* name;
    std::string error;  // what reading the array gave
    const char* expected;
  };
  // An empty expected string means the array was accepted. The reads run while this table is
  // built, and the loop below only compares.
  const Case cases[] = {
      {"message", read_error<qv::ai::DesktopAiConversationMessage>(R"(["assistant","ok"])"),
       ""},
      {"short message", read_error<qv::ai::DesktopAiConversationMessage>(R"(["user"])"),
       "invalid length 1, expected struct DesktopAiConversationMessage with 2 elements"},
      {"jobs stream", read_error<qv::ai::StartJobsJsonStreamInput>(R"(["s","p",512,"r"])"),
       ""},
      {"model list", read_error<qv::ai::FetchAiModelsInput>(R"(["openai",null,null])"), ""},
      {"provider config",
       read_error<qv::ai::ProviderConfigUpdateInput>(
           R"(["openai","https://a.example","m",true,null,null,false])"),
       ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.error, c.expected) << c.name;
}

}  // namespace
