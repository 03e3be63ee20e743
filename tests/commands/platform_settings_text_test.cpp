/*
 * Pins how the platform settings record is read from JSON text, as an object by member name or as
 * an array by position, along with the start of each refusal message.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/records/record_reader.h"
#include "workspace/settings_document_json.h"

namespace {

using qv::workspace::WorkspacePlatformSettings;

// The two-string settings record as a snapshot's settings text carries it: missing members
// are empty, unknown ones skipped whatever they hold, and nothing else is repaired.
TEST(PlatformSettingsText, ReadsObjectsAndShortArraysAndRefusesTheRest) {
  auto model_only =
      qv::read_json_text_as<WorkspacePlatformSettings>(R"({"extra":[1,{"a":2}],"model":"m"})");
  ASSERT_TRUE(model_only.has_value()) << model_only.error();
  EXPECT_EQ(model_only->base_url, "");
  EXPECT_EQ(model_only->model, "m");

  // Array elements fill the members in order, base_url first, and those left out stay empty: none
  // here, one in the next case.
  auto empty = qv::read_json_text_as<WorkspacePlatformSettings>("[]");
  ASSERT_TRUE(empty.has_value()) << empty.error();
  EXPECT_EQ(empty->base_url, "");
  EXPECT_EQ(empty->model, "");

  auto one = qv::read_json_text_as<WorkspacePlatformSettings>(R"(["https://b"])");
  ASSERT_TRUE(one.has_value()) << one.error();
  EXPECT_EQ(one->base_url, "https://b");

  const std::pair<const char*, const char*> refused[] = {
      {R"({"model":"a","model":"b"})", "duplicate field `model`"},
      {R"({"baseUrl":null})", "invalid type: null, expected a string"},
      {R"(["a","b","c"])", "trailing characters"},
      {"null", "invalid type: null, expected struct WorkspacePlatformSettings"},
  };
  for (const auto& [text, message] : refused) {
    auto read = qv::read_json_text_as<WorkspacePlatformSettings>(text);
    ASSERT_FALSE(read.has_value()) << text;
    // Compares just the start, since the reader may add a position such as a line and column after
    // the message.
    EXPECT_TRUE(read.error().starts_with(message)) << text << " gave " << read.error();
  }
}

}  // namespace
