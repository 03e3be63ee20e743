/*
 * Pins the exact text that the JSON writer produces, in its compact and its indented form. The
 * types in sample stand for application records: their write_json overloads open an object writer
 * and add members one at a time, and nested members lead back into further overloads. The tests
 * then compare whole strings, so spacing, member order and number format are all part of what is
 * checked. Some texts are also parsed again, or stripped of whitespace, to show that two routes
 * agree.
 */
#include "support/json_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/json_reader.h"

namespace sample {

struct KeyDescriptor {
  std::string key;
};

// The indentation test fills this by position, as {1, {}, {"w"}, 5}, so reordering the fields
// changes what those values mean.
struct Manifest {
  std::uint32_t schema_version = 1;
  std::vector<KeyDescriptor> key_descriptors;
  std::vector<std::string> warnings;
  std::int64_t updated_at_epoch_ms = 0;
};

void write_json(qv::JsonWriter& out, const KeyDescriptor& descriptor) {
  qv::JsonObjectWriter object(out);
  object.member("key", descriptor.key);
}

// The order of the member calls is the order in the text: schemaVersion comes before
// keyDescriptors although it sorts after it. Sorting by name applies to maps and free JSON values,
// not to records written this way.
void write_json(qv::JsonWriter& out, const Manifest& manifest) {
  qv::JsonObjectWriter object(out);
  object.member("schemaVersion", manifest.schema_version);
  object.member("keyDescriptors", manifest.key_descriptors);
  object.member("warnings", manifest.warnings);
  object.member("updatedAtEpochMs", manifest.updated_at_epoch_ms);
}

enum class Kind { started, delta_thinking };
// Taking std::type_identity<Kind> lets argument-dependent lookup find this overload in the enum's
// own namespace without needing a Kind value. The array size has to grow along with the
// enumerators.
constexpr std::array<qv::JsonEnumVariant<Kind>, 2> describe_enum(std::type_identity<Kind>) {
  return {{{"started", Kind::started}, {"delta_thinking", Kind::delta_thinking}}};
}

struct Inner {
  // An empty optional is written as null, not left out; the nested test expects "name": null.
  std::optional<std::string> name;
  Kind kind = Kind::started;
};
struct Middle {
  Inner inner;
  std::map<std::string, std::uint64_t> counts;
};
struct Outer {
  Middle middle;
  // Holds any JSON value. Its keys come out sorted, unlike the members of the records around it.
  qv::JsonValue free;
};

void write_json(qv::JsonWriter& out, const Inner& inner) {
  qv::JsonObjectWriter object(out);
  object.member("name", inner.name);
  object.member("kind", inner.kind);
}
void write_json(qv::JsonWriter& out, const Middle& middle) {
  qv::JsonObjectWriter object(out);
  object.member("inner", middle.inner);
  object.member("counts", middle.counts);
}
void write_json(qv::JsonWriter& out, const Outer& outer) {
  qv::JsonObjectWriter object(out);
  object.member("middle", outer.middle);
  object.member("free", outer.free);
}

}  // namespace sample

namespace {

// Whole numbers keep a ".0" so that they read back as floating point. Plain digits are expected
// for 0.00001 and 1e15, an exponent for 0.000001 and 1e16, and a positive exponent carries a plus
// sign. The literal 9007199254740993.0 lies between two doubles and rounds to the even one, hence
// the text ending in 992.
TEST(JsonWriter, WritesShortestRoundTripFloats) {
  const std::vector<std::pair<double, std::string>> cases = {
      {24.0, "24.0"},
      {1.6, "1.6"},
      {0.1 + 0.2, "0.30000000000000004"},
      {0.00001, "0.00001"},
      {0.00015, "0.00015"},
      {0.000001, "1e-6"},
      {1.5e-7, "1.5e-7"},
      {1e15, "1000000000000000.0"},
      {9007199254740993.0, "9007199254740992.0"},
      {1e16, "1e+16"},
      {2.5e16, "2.5e+16"},
      {2.5e300, "2.5e+300"},
      {-1234.5, "-1234.5"},
      {std::numeric_limits<double>::denorm_min(), "5e-324"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {std::nan(""), "null"},
      {std::numeric_limits<double>::infinity(), "null"},
      {-std::numeric_limits<double>::infinity(), "null"},
  };
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(qv::write_compact_json(value), text) << value;
    // NaN and the infinities become null, which cannot be read back as a double, so they skip the
    // round trip. For -0.0 the comparison below also accepts 0.0; the sign is checked by the text
    // alone.
    if (std::isfinite(value)) {
      auto back = qv::parse_json_text(text);
      ASSERT_TRUE(back) << text;
      EXPECT_EQ(back->get<double>(), value) << text;
    }
  }
}

TEST(JsonWriter, EscapesOnlyQuotesBackslashesAndControlCharacters) {
  const std::string text = "q\"b\\n\nt\t\x01\x0b\x1f\x7f/\xE4\xB8\xAD\xE6\x96\x87";
  EXPECT_EQ(qv::write_compact_json(text),
            "\"q\\\"b\\\\n\\nt\\t\\u0001\\u000b\\u001f\x7f/\xE4\xB8\xAD\xE6\x96\x87\"");
  EXPECT_EQ(qv::write_compact_json(std::string("\b\f\r")), "\"\\b\\f\\r\"");
  EXPECT_EQ(qv::write_compact_json(std::string()), "\"\"");
  // The explicit length keeps the zero byte; built from the pointer alone, the string would end
  // after "a".
  EXPECT_EQ(qv::write_compact_json(std::string("a\0b", 3)), "\"a\\u0000b\"");
}

// Keys sort by byte value, so the empty key comes first and "Z" (0x5A) precedes "a" (0x61). Array
// elements keep their order while the objects inside them are sorted.
TEST(JsonWriter, SortsFreeValueKeysAtEveryDepth) {
  auto value =
      qv::parse_json_text(R"({"b":{"z":1,"Z":2,"a":null},"a":[{"y":1,"x":2}],"ab":true,"":0})");
  ASSERT_TRUE(value);
  EXPECT_EQ(qv::write_compact_json(*value),
            R"({"":0,"a":[{"x":2,"y":1}],"ab":true,"b":{"Z":2,"a":null,"z":1}})");
  std::map<std::string, int> entries{{"openai", 1}, {"anthropic", 2}, {"a", 3}, {"Z", 4}};
  EXPECT_EQ(qv::write_compact_json(entries), R"({"Z":4,"a":3,"anthropic":2,"openai":1})");
}

TEST(JsonWriter, IndentsTwoSpacesWithoutFinalLineFeed) {
  sample::Manifest manifest{1, {}, {"w"}, 5};
  // An empty list stays on one line as [], and the text ends at the closing brace with no line
  // feed after it.
  EXPECT_EQ(qv::write_indented_json(manifest),
            "{\n"
            "  \"schemaVersion\": 1,\n"
            "  \"keyDescriptors\": [],\n"
            "  \"warnings\": [\n"
            "    \"w\"\n"
            "  ],\n"
            "  \"updatedAtEpochMs\": 5\n"
            "}");
  EXPECT_EQ(qv::write_compact_json(manifest),
            R"({"schemaVersion":1,"keyDescriptors":[],"warnings":["w"],"updatedAtEpochMs":5})");
}

TEST(JsonWriter, NestedRecordsIndentByDepthAndBothFormsAgree) {
  auto free = qv::parse_json_text(R"({"y":[1,{"k":"a b"}],"x":{}})");
  ASSERT_TRUE(free);
  sample::Outer outer;
  outer.middle.inner.kind = sample::Kind::delta_thinking;
  outer.middle.counts["b"] = 2;
  outer.middle.counts["a"] = 1;
  outer.free = *free;
  const std::string indented = qv::write_indented_json(outer);
  EXPECT_EQ(indented,
            "{\n"
            "  \"middle\": {\n"
            "    \"inner\": {\n"
            "      \"name\": null,\n"
            "      \"kind\": \"delta_thinking\"\n"
            "    },\n"
            "    \"counts\": {\n"
            "      \"a\": 1,\n"
            "      \"b\": 2\n"
            "    }\n"
            "  },\n"
            "  \"free\": {\n"
            "    \"x\": {},\n"
            "    \"y\": [\n"
            "      1,\n"
            "      {\n"
            "        \"k\": \"a b\"\n"
            "      }\n"
            "    ]\n"
            "  }\n"
            "}");
  // Rebuilds the compact form by dropping spaces and line feeds outside strings. The quote test
  // runs before the filter, so the space in "a b" is kept while the indentation around it goes.
  std::string squeezed;
  bool in_string = false;
  for (std::size_t i = 0; i < indented.size(); ++i) {
    const char c = indented[i];
    if (c == '"' && (i == 0 || indented[i - 1] != '\\')) in_string = !in_string;
    if (in_string || (c != ' ' && c != '\n')) squeezed.push_back(c);
  }
  EXPECT_EQ(squeezed, qv::write_compact_json(outer));
}

TEST(JsonWriter, WritesEmptyContainersAndPlainValuesInBothForms) {
  for (auto form : {qv::JsonForm::compact, qv::JsonForm::indented}) {
    EXPECT_EQ(qv::write_json_text(qv::JsonValue::object(), form), "{}");
    EXPECT_EQ(qv::write_json_text(qv::JsonValue::array(), form), "[]");
    EXPECT_EQ(qv::write_json_text(std::vector<int>{}, form), "[]");
    // The extremes of both 64-bit types must appear digit for digit; passing through a double
    // would round them.
    EXPECT_EQ(qv::write_json_text(std::numeric_limits<std::int64_t>::min(), form),
              "-9223372036854775808");
    EXPECT_EQ(qv::write_json_text(std::numeric_limits<std::uint64_t>::max(), form),
              "18446744073709551615");
    EXPECT_EQ(qv::write_json_text(std::optional<int>(), form), "null");
    EXPECT_EQ(qv::write_json_text(false, form), "false");
  }
}

}  // namespace
