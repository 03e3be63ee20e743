/*
 * Checks how streamed pieces of tool calls become finished calls. Each JSON piece is read into a
 * delta and merged into accumulators shared by the whole round; finalize_tool_calls then settles
 * ids, parses the argument text and returns either all calls or a single error. The last test
 * turns finished calls back into JSON.
 */
#include "ai/tool_call_assembly.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/json_reader.h"
#include "test_support/json_text.h"

namespace {

using qv::ai::accumulate_tool_call_delta;
using qv::ai::finalize_tool_calls;
using qv::ai::ToolCallAccumulators;

using qv::test::json;

// A piece that read_tool_call_delta gives no value for is skipped, and the calls gathered so far
// stay as they are.
ToolCallAccumulators accumulate(const std::vector<const char*>& pieces) {
  ToolCallAccumulators calls;
  for (const char* piece : pieces) {
    if (auto delta = qv::ai::read_tool_call_delta(json(piece))) {
      accumulate_tool_call_delta(calls, std::move(*delta));
    }
  }
  return calls;
}

TEST(ToolCallAssembly, MergesInterleavedPiecesByIndex) {
  // Argument text is joined per index before it is parsed: the two halves for index 0 are valid
  // JSON only together. A later name replaces the earlier one, but a numeric id or a null name
  // changes nothing. Pieces with a fractional, negative, textual or absent index add no call,
  // which leaves two.
  auto calls = finalize_tool_calls(accumulate({
      R"({"index":0,"id":"call_a","name":"update_section","arguments":"{\"documentId\":"})",
      R"({"index":1,"id":"call_b","name":"first","arguments":"[1, 2]"})",
      R"({"index":0,"arguments":"\"d1\"}"})",
      R"({"index":1,"name":"renamed","arguments":""})",
      R"({"index":1,"id":5,"name":null})",
      R"({"index":0.5,"name":"ignored"})",
      R"({"index":-1,"name":"ignored"})",
      R"({"index":"2","name":"ignored"})",
      R"({"name":"ignored"})",
  }));
  ASSERT_TRUE(calls) << calls.error();
  ASSERT_EQ(calls->size(), 2u);
  EXPECT_EQ((*calls)[0].id, "call_a");
  EXPECT_EQ((*calls)[0].name, "update_section");
  EXPECT_EQ((*calls)[0].arguments, json(R"({"documentId":"d1"})"));
  EXPECT_EQ((*calls)[1].id, "call_b");
  EXPECT_EQ((*calls)[1].name, "renamed");
  EXPECT_EQ((*calls)[1].arguments, json("[1,2]"));
}

TEST(ToolCallAssembly, FinishesIdsAndArguments) {
  // A null expected id means one has to be generated, because the id was absent or blank. An id
  // with other characters keeps its surrounding spaces. Blank arguments become an empty object,
  // but parsed ones may be any JSON value, such as 42.
  const std::tuple<const char*, const char*, qv::JsonValue> cases[] = {
      {R"({"index":0,"name":"t","arguments":" \n "})", nullptr, qv::JsonValue::object()},
      {R"({"index":0,"name":"t"})", nullptr, qv::JsonValue::object()},
      {R"({"index":0,"id":"  ","name":"t","arguments":"42"})", nullptr, 42},
      {R"({"index":0,"id":" keep ","name":"t","arguments":"\"s\""})", " keep ", "s"},
  };
  for (const auto& [piece, id, arguments] : cases) {
    auto calls = finalize_tool_calls(accumulate({piece}));
    ASSERT_TRUE(calls) << piece;
    ASSERT_EQ(calls->size(), 1u);
    EXPECT_EQ((*calls)[0].arguments, arguments) << piece;
    if (id) {
      EXPECT_EQ((*calls)[0].id, id);
    } else {
      // A generated id differs on each run, so only the shape of a version 4 UUID is checked: 36
      // characters with the version digit at offset 14.
      EXPECT_EQ((*calls)[0].id.size(), 36u) << piece;
      EXPECT_EQ((*calls)[0].id[14], '4') << piece;
    }
  }
  EXPECT_TRUE(finalize_tool_calls({})->empty());
}

TEST(ToolCallAssembly, FailsTheWholeRoundOnTheFirstBadCall) {
  // In the last case both calls are bad, and the error of the lower index is the one reported.
  // Messages are compared by prefix because the parser's own text may follow.
  const std::pair<std::vector<const char*>, std::string> cases[] = {
      {{R"({"index":0,"name":"ok"})", R"({"index":1,"name":"  "})"},
       "tool call was missing a function name"},
      {{R"({"index":3,"arguments":"{}"})"}, "tool call was missing a function name"},
      {{R"({"index":0,"name":"update","arguments":"{\"a\":"})", R"({"index":1,"name":" "})"},
       "failed to parse tool arguments for update: "},
  };
  for (const auto& [pieces, message] : cases) {
    auto calls = finalize_tool_calls(accumulate(pieces));
    ASSERT_FALSE(calls);
    EXPECT_TRUE(calls.error().starts_with(message)) << calls.error();
  }
}

TEST(ToolCallAssembly, EchoesCompactSortedArguments) {
  auto calls = finalize_tool_calls(accumulate({
      R"({"index":0,"id":"c1","name":"edit","arguments":"{ \"z\": 1,\n  \"a\": {\"y\": [1, 2], \"b\": null} }"})",
      R"({"index":1,"id":"c2","name":"none"})",
  }));
  ASSERT_TRUE(calls);
  // The echoed arguments are a string, so key order and spacing count: keys are sorted at each
  // level, "a" before "z" and "b" before "y". A call without arguments is echoed with "{}".
  const qv::JsonValue echoed = qv::ai::build_assistant_tool_calls(*calls);
  EXPECT_EQ(echoed, json(R"([
    {"function":{"arguments":"{\"a\":{\"b\":null,\"y\":[1,2]},\"z\":1}","name":"edit"},"id":"c1","type":"function"},
    {"function":{"arguments":"{}","name":"none"},"id":"c2","type":"function"}])"));
}

}  // namespace
