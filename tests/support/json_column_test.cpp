/*
 * Checks that stored JSON text that does not parse is replaced by the caller's fallback, and that
 * good text ignores it.
 */
#include "support/json_column.h"

#include <gtest/gtest.h>

namespace {

TEST(JsonColumn, DamagedTextReadsAsTheFallback) {
  const std::pair<const char*, const char*> damaged[] = {
      {"", "[]"}, {"plain words", "[]"}, {"[1, 2", "[]"}, {"", "{}"}, {"{\"a\":1} x", "{}"}};
  for (const auto& [stored, fallback] : damaged) {
    EXPECT_EQ(qv::parse_json_column(stored, fallback), qv::JsonValue::parse(fallback)) << stored;
  }
  // White space around the value is no damage, so the fallback stays unused.
  EXPECT_EQ(qv::parse_json_column(" \n{\"a\":[1]}\t ", "[]"), qv::JsonValue::parse("{\"a\":[1]}"));
  // When the fallback does not parse either, an empty object is returned.
  EXPECT_EQ(qv::parse_json_column("oops", "also oops"), qv::JsonValue::object());
}

}  // namespace
