/*
 * Feeds one table of completion texts to two JSON readers and pins down where they differ.
 * Extraction also finds an object surrounded by prose, while the fenced reader wants the whole
 * text, or the whole content of its fence, to be JSON. Each row holds the text and the outcome for
 * either reader, and a shared helper compares them.
 */
#include "ai/json_extraction.h"

#include <gtest/gtest.h>

#include <string>

#include "support/json_reader.h"
#include "test_support/json_text.h"

namespace {

using qv::ai::extract_json_object;
using qv::ai::parse_fenced_json;

using qv::test::json;

// A failure is written as the start of its message.
struct Expected {
  // JSON text that is parsed before the comparison, so spacing does not matter: "[1, 2]" equals
  // "[1,2]". Without a value the row expects a failure.
  std::optional<std::string> value;
  std::string failure;
};

void expect(const qv::Result<qv::JsonValue>& got, const Expected& expected, std::string_view text) {
  if (expected.value) {
    // A failing ASSERT ends this call only, so the remaining rows still run.
    ASSERT_TRUE(got) << text << ": " << got.error();
    EXPECT_EQ(*got, json(*expected.value)) << text;
  } else {
    ASSERT_FALSE(got) << text;
    EXPECT_TRUE(got.error().starts_with(expected.failure)) << text << ": " << got.error();
    // A message with a placeholder carries the reader's own description behind it.
    if (expected.failure.ends_with(": ")) {
      EXPECT_GT(got.error().size(), expected.failure.size()) << text;
    }
  }
}

TEST(JsonExtraction, ReadsWrappedAnswers) {
  const std::string parse_failure = "failed to parse JSON object from completion text: ";
  struct Case {
    std::string text;
    Expected extracted;
    Expected fenced;
  };
  // The bytes E3 80 80 are an ideographic space, which is trimmed like a blank. Two objects in one
  // text are a parse failure, not a choice of the first, and a closing brace before the opening
  // one does not count. The fence tag is matched by case for the fenced reader: json passes, JSON
  // does not.
  const Case cases[] = {
      {" {\"a\":1}\n", {"{\"a\":1}"}, {"{\"a\":1}"}},
      {"\xE3\x80\x80[1, 2] ", {"[1,2]"}, {"[1,2]"}},
      {" \"text\" ", {"\"text\""}, {"\"text\""}},
      {"42", {"42"}, {"42"}},
      {"```json\n{\"a\":1}\n```", {"{\"a\":1}"}, {"{\"a\":1}"}},
      {"```\n{\"a\":1}\n```", {"{\"a\":1}"}, {"{\"a\":1}"}},
      {"```json```json\n{\"a\":1}\n``````", {"{\"a\":1}"}, {"{\"a\":1}"}},
      {"```JSON\n{\"a\":1}\n```", {"{\"a\":1}"}, {std::nullopt, "Failed to parse JSON: "}},
      {"Here it is: {\"a\":{\"b\":2}} Hope it helps.", {"{\"a\":{\"b\":2}}"},
       {std::nullopt, "Failed to parse JSON: "}},
      {"{\"a\":1} and {\"b\":2}", {std::nullopt, parse_failure},
       {std::nullopt, "Failed to parse JSON: "}},
      {"} before {", {std::nullopt, "response did not contain a closing JSON object"},
       {std::nullopt, "Failed to parse JSON: "}},
      {"{ never closed", {std::nullopt, "response did not contain a closing JSON object"},
       {std::nullopt, "Failed to parse JSON: "}},
      {"{\"a\":1}\n```", {"{\"a\":1}"}, {std::nullopt, "Failed to parse JSON: "}},
      {"no json here", {std::nullopt, "response did not contain a JSON object"},
       {std::nullopt, "Failed to parse JSON: "}},
      {"  \n", {std::nullopt, "response did not contain a JSON object"},
       {std::nullopt, "Failed to parse JSON: "}},
  };
  for (const Case& c : cases) {
    expect(extract_json_object(c.text), c.extracted, c.text);
    expect(parse_fenced_json(c.text), c.fenced, c.text);
  }
}

}  // namespace
