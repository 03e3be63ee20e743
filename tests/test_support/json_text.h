// JSON written in a test as text, parsed; a text that does not parse fails the test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/json_reader.h"
#include "support/json_value.h"

namespace qv::test {

inline JsonValue json(const std::string& text) {
  auto parsed = parse_json_text(text);
  EXPECT_TRUE(parsed.has_value()) << text;
  return parsed ? *parsed : JsonValue();
}

}  // namespace qv::test
