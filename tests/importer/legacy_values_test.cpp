/*
 * Checks the helpers that turn old column values and the old window state into what the workspace
 * stores. Values that can be repaired are replaced, with a warning where the loss should be seen,
 * while a window state file that cannot be read or is not an object is an error. The warnings go
 * into a list the caller passes in, apart from the returned text.
 */
#include "importer/legacy_values.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/json_value.h"
#include "test_support/scoped_data_home.h"

namespace {

using qv::JsonValue;
using qv::importer::ImportWarnings;

TEST(LegacyValues, TimesInSecondsBecomeMillisecondsAndTextsFallBackWhenBlank) {
  // The magnitude decides the unit: below 100'000'000'000 a time counts as seconds and is
  // multiplied by 1000, so -5 becomes -5000. From that bound on, in either direction, it is taken
  // as milliseconds already and stays unchanged.
  const std::pair<std::int64_t, std::int64_t> times[] = {
      {1'700'000'000, 1'700'000'000'000}, {1'700'000'000'000, 1'700'000'000'000},
      {-5, -5000},                        {99'999'999'999, 99'999'999'999'000},
      {100'000'000'000, 100'000'000'000}, {-100'000'000'000, -100'000'000'000}};
  for (const auto& [legacy, expected] : times) {
    EXPECT_EQ(qv::importer::legacy_epoch_ms(legacy), expected) << legacy;
  }
  // The ideographic space U+3000 counts as blank too, so this text falls back to the default.
  EXPECT_EQ(qv::importer::text_or_default(" \u3000", "classic"), "classic");
  EXPECT_EQ(qv::importer::text_or_default(" en ", "zh"), "en");
  EXPECT_EQ(qv::importer::normalize_optional_text("   "), std::nullopt);
  EXPECT_EQ(qv::importer::normalize_optional_text(std::nullopt), std::nullopt);
}

TEST(LegacyValues, JsonTextsAreRepairedSortedAndSaidAsWarnings) {
  struct Case {
    // No value stands for a database NULL, which gives the fallback silently. An empty text is
    // different: it counts as unparsable and brings a warning.
    std::optional<std::string> text;
    std::string object_text, value_text;
    std::vector<std::string> object_warnings;
  };
  const std::string unparsable = "label could not be parsed as JSON and was replaced with a safe fallback: ";
  // Keys are sorted at every depth, so the nested "d" and "c" change places as well. An array or a
  // string is kept by the value reader, but the object reader replaces it with "{}" and warns.
  const Case cases[] = {
      {std::nullopt, "{}", "{}", {}},
      {R"({"b":{"d":1,"c":2.5},"a":[3]})", R"({"a":[3],"b":{"c":2.5,"d":1}})",
       R"({"a":[3],"b":{"c":2.5,"d":1}})", {}},
      {"[1,2]", "{}", "[1,2]", {"label was not a JSON object and was replaced with an empty object."}},
      {R"("text")", "{}", R"("text")", {"label was not a JSON object and was replaced with an empty object."}},
      {"", "{}", "{}", {unparsable}},
      {R"({"a":1)", "{}", "{}", {unparsable}},
  };
  for (const Case& c : cases) {
    // Each reader gets its own list, so that the checks below see the object reader's warnings
    // alone.
    ImportWarnings object_warnings, value_warnings;
    EXPECT_EQ(qv::importer::legacy_json_object_text(c.text, "label", object_warnings), c.object_text)
        << c.text.value_or("NULL");
    EXPECT_EQ(qv::importer::legacy_json_value_text(c.text, "label", value_warnings,
                                                   JsonValue::object()),
              c.value_text)
        << c.text.value_or("NULL");
    // The sizes must agree before the loop, which uses one index for both lists.
    ASSERT_EQ(object_warnings.size(), c.object_warnings.size()) << c.text.value_or("NULL");
    for (std::size_t i = 0; i < object_warnings.size(); ++i) {
      // The expected text is a prefix, since the unparsable warning goes on after its colon.
      EXPECT_TRUE(object_warnings[i].starts_with(c.object_warnings[i])) << object_warnings[i];
    }
  }
}

TEST(LegacyValues, TheWindowStateIsClampedDefaultedAndWrittenInItsOwnOrder) {
  qv::test::ScopedDataHome home;
  const auto file = home.folder() / "window-state.json";
  struct Case {
    std::string legacy;
    std::string stored;
    std::vector<std::string> warnings;
  };
  // Out-of-range numbers move to the nearest bound, so width 5000 becomes 4096 and height 100
  // becomes 760. A fractional width such as 1280.5 is treated as missing and gets 1440. An absent
  // x or y is stored as null without a warning, a negative y is kept, and "maximized" is dropped.
  const Case cases[] = {
      {R"({"width":5000,"height":100})", R"({"height":760,"width":4096,"x":null,"y":null})",
       {"legacy window-state width=5000 was outside the supported range and was clamped to 4096.",
        "legacy window-state height=100 was outside the supported range and was clamped to 760."}},
      {"{}", R"({"height":960,"width":1440,"x":null,"y":null})",
       {"legacy window-state width was missing; using fallback value 1440.",
        "legacy window-state height was missing; using fallback value 960."}},
      {R"({"width":1280.5,"height":800,"x":20000,"y":-3,"maximized":true})",
       R"({"height":800,"width":1440,"x":16384,"y":-3})",
       {"legacy window-state width was missing; using fallback value 1440.",
        "legacy window-state x=20000 was outside the supported range and was clamped to 16384."}},
  };
  for (const Case& c : cases) {
    qv::test::write_file(file, c.legacy);
    // The list starts empty for each case because it is compared whole, order included.
    ImportWarnings warnings;
    auto stored = qv::importer::normalize_legacy_window_state(file, warnings);
    ASSERT_TRUE(stored) << stored.error();
    EXPECT_EQ(*stored, c.stored) << c.legacy;
    EXPECT_EQ(warnings, c.warnings) << c.legacy;
  }

  // An empty object is filled with defaults, but an array is refused, even though it is valid
  // JSON.
  qv::test::write_file(file, "[]");
  ImportWarnings warnings;
  EXPECT_EQ(qv::importer::normalize_legacy_window_state(file, warnings).error(),
            "legacy window-state payload at " + file.string() + " must be a JSON object");
  EXPECT_TRUE(qv::importer::normalize_legacy_window_state(home.folder() / "absent", warnings)
                  .error()
                  .starts_with("failed to read staged window-state payload "));
}

}  // namespace
