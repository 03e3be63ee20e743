/*
 * Checks that placeholders are replaced in one pass: inserted text is not searched again, so a
 * value "holds {b}" keeps its braces, and unknown or unclosed placeholders stay as written.
 */
#include "support/message_fill.h"

#include <gtest/gtest.h>

namespace {

TEST(MessageFill, ReplacesEachPartOnceAndLeavesTheValuesAsTheyAre) {
  const struct {
    std::string_view message;
    std::string_view first;
    std::string_view second;
    std::string_view filled;
  } cases[] = {
      {"{a}；{b}", "one", "two", "one；two"},
      {"{a}；{b}", "holds {b}", "two", "holds {b}；two"},
      {"{a}；{b}", "one", "holds {a}", "one；holds {a}"},
      {"{b} then {a}", "one", "two", "two then one"},
      {"{a} and {other}", "one", "two", "one and {other}"},
      {"no parts", "one", "two", "no parts"},
      {"open {a", "one", "two", "open {a"},
  };
  for (const auto& entry : cases) {
    EXPECT_EQ(qv::fill_message(entry.message, {{"a", entry.first}, {"b", entry.second}}),
              entry.filled)
        << entry.message;
  }
  // The single-part form must likewise not expand a value that spells its own placeholder.
  EXPECT_EQ(qv::fill_message("失败：{cause}", "cause", "{cause}"), "失败：{cause}");
}

}  // namespace
