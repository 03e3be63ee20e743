/*
 * Checks the reader of the old secure settings and the reader of the string map that one setting's
 * value can hold as nested JSON text. Both return either the whole map or one error, whose exact
 * wording and position are part of what is checked.
 */
#include "importer/legacy_secure_settings.h"

#include <gtest/gtest.h>

namespace {

TEST(LegacySecureSettings, ReadsBothEntryFormsAndKeepsTheLaterKey) {
  // An entry may be an array, with the encrypted flag before the value, or an object, where
  // unknown fields such as "other" are ignored. The repeated key "a" takes its later entry whole.
  auto settings = qv::parse_legacy_secure_settings(
      R"({"b":[false,"{\"k\":\"v\"}"],"a":{"value":"x","encrypted":true,"other":[1]},"a":{"encrypted":false,"value":"y"}})");
  ASSERT_TRUE(settings) << settings.error();
  ASSERT_EQ(settings->size(), 2u);
  EXPECT_FALSE(settings->at("a").encrypted);
  EXPECT_EQ(settings->at("a").value, "y");
  EXPECT_FALSE(settings->at("b").encrypted);
  auto inner = qv::parse_legacy_string_map(settings->at("b").value);
  ASSERT_TRUE(inner) << inner.error();
  EXPECT_EQ(inner->at("k"), "v");
}

TEST(LegacySecureSettings, RefusesWithTheReaderMessages) {
  // The column shows where reading stopped: 18 is the brace closing the entry, and 34 is the
  // closing quote of the repeated field name. Unlike a repeated setting key, a repeated field
  // inside an entry is refused.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"a":{"value":"x"}})", "missing field `encrypted` at line 1 column 18"},
      {R"({"a":{}})", "missing field `encrypted` at line 1 column 7"},
      {R"({"a":{"encrypted":true,"encrypted":true,"value":"x"}})",
       "duplicate field `encrypted` at line 1 column 34"},
      {R"({"a":[true]})",
       "invalid length 1, expected struct LegacySecureSettingEntry with 2 elements at line 1 "
       "column 11"},
      {R"({"a":[true,"x",1]})", "trailing characters at line 1 column 16"},
      {R"({"a":"x"})",
       "invalid type: string \"x\", expected struct LegacySecureSettingEntry at line 1 column 8"},
      {R"([])", "invalid type: sequence, expected a map at line 1 column 0"},
  };
  for (const auto& [text, message] : cases) {
    auto settings = qv::parse_legacy_secure_settings(text);
    ASSERT_FALSE(settings) << text;
    EXPECT_EQ(settings.error(), message);
  }
  // One value that is not a string refuses the whole map, although "a" was readable.
  auto not_strings = qv::parse_legacy_string_map(R"({"a":"x","b":2})");
  ASSERT_FALSE(not_strings);
  EXPECT_EQ(not_strings.error(),
            "invalid type: integer `2`, expected a string at line 1 column 14");
}

}  // namespace
