/*
 * Pins how the JSON reader treats text at the edges of the grammar: the exact message and position
 * for refused text, the nesting limit, the kinds of numbers, escapes and repeated members. The
 * refused texts run as one parameterized test, one case for each text. The last test runs the
 * reader over a folder of conformance files, whose names tell the expected outcome.
 */
#include "support/json_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

namespace {

// A text the reader must refuse and the complete error it must give, position included.
struct RefusedText {
  std::string text;
  std::string message;
};

// GoogleTest finds this by the argument's type and uses it to show the parameter; otherwise it
// would print the struct's raw bytes.
void PrintTo(const RefusedText& refused, std::ostream* out) { *out << refused.text; }

class RefusedTextTest : public testing::TestWithParam<RefusedText> {};

TEST_P(RefusedTextTest, FailsWithTheMessageAndPosition) {
  auto value = qv::parse_json_text(GetParam().text);
  ASSERT_FALSE(value) << "accepted " << GetParam().text;
  EXPECT_EQ(value.error(), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Syntax, RefusedTextTest,
    testing::Values(
        RefusedText{"", "EOF while parsing a value at line 1 column 0"},
        RefusedText{"   ", "EOF while parsing a value at line 1 column 3"},
        RefusedText{"\xEF\xBB\xBF{}", "expected value at line 1 column 1"},
        RefusedText{"{} {}", "trailing characters at line 1 column 4"},
        RefusedText{"[1,]", "trailing comma at line 1 column 4"},
        RefusedText{"{\"a\":1,}", "trailing comma at line 1 column 8"},
        RefusedText{"[1 2]", "expected `,` or `]` at line 1 column 4"},
        RefusedText{"{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8"},
        RefusedText{"{\"a\" 1}", "expected `:` at line 1 column 6"},
        RefusedText{"{1:2}", "key must be a string at line 1 column 2"},
        RefusedText{"[tru]", "expected ident at line 1 column 5"},
        RefusedText{"[", "EOF while parsing a list at line 1 column 1"},
        RefusedText{"{\"a\":1", "EOF while parsing an object at line 1 column 6"},
        RefusedText{"\"abc", "EOF while parsing a string at line 1 column 4"},
        RefusedText{"\"\\x\"", "invalid escape at line 1 column 3"},
        RefusedText{"\"a\tb\"",
                    "control character (\\u0000-\\u001F) found while parsing a string at line 1 "
                    "column 3"},
        RefusedText{"\"\\uDC00\"", "lone leading surrogate in hex escape at line 1 column 7"},
        RefusedText{"\"\\uD800x\"", "unexpected end of hex escape at line 1 column 8"},
        RefusedText{"\"\\uD800\\u0041\"",
                    "lone leading surrogate in hex escape at line 1 column 13"},
        RefusedText{"\"\\u12\"", "EOF while parsing a string at line 1 column 6"},
        RefusedText{"\"\\u12zz\"", "invalid escape at line 1 column 6"},
        RefusedText{"\"\xFF\"", "invalid unicode code point at line 1 column 3"},
        RefusedText{"[01]", "invalid number at line 1 column 3"},
        RefusedText{"1.", "EOF while parsing a value at line 1 column 2"},
        RefusedText{"1.e5", "invalid number at line 1 column 3"},
        RefusedText{"1e", "EOF while parsing a value at line 1 column 2"},
        RefusedText{"-", "EOF while parsing a value at line 1 column 1"},
        RefusedText{"-x", "invalid number at line 1 column 2"},
        RefusedText{"1e400", "number out of range at line 1 column 5"},
        RefusedText{"-1.8e308", "number out of range at line 1 column 8"},
        RefusedText{"[\n1,\n2 3]", "expected `,` or `]` at line 3 column 3"}));

// The limit lies between 127 and 128 levels, and the error points at the bracket that opens level
// 128.
TEST(JsonReader, NestsUpTo127Levels) {
  const std::string deepest = std::string(127, '[') + std::string(127, ']');
  EXPECT_TRUE(qv::parse_json_text(deepest));
  const std::string too_deep = std::string(128, '[') + std::string(128, ']');
  auto refused = qv::parse_json_text(too_deep);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "recursion limit exceeded at line 1 column 128");
  // None of these brackets is closed, yet the limit is reported and not the early end, since level
  // 128 is reached long before the text runs out.
  auto objects = qv::parse_json_text(std::string(200, '[') + "{\"a\":" + std::string(200, '{'));
  ASSERT_FALSE(objects);
  EXPECT_EQ(objects.error(), "recursion limit exceeded at line 1 column 128");
}

// The elements sit on both sides of each integer limit. The largest unsigned 64-bit value stays an
// integer and one more becomes a float; the smallest signed value stays an integer and one less
// becomes a float.
TEST(JsonReader, KeepsIntegerKindsAndFloatEdges) {
  auto value = qv::parse_json_text(
      "[18446744073709551615, 18446744073709551616, -9223372036854775808,"
      " -9223372036854775809, 9223372036854775807, -0, 1.7976931348623157e308, 5e-324,"
      " 1e-400, -1e-400, 0e999999999999, 2.0, 1E2]");
  ASSERT_TRUE(value) << value.error();
  const auto& v = *value;
  EXPECT_TRUE(v[0].is_number_unsigned());
  EXPECT_EQ(v[0].get<std::uint64_t>(), std::numeric_limits<std::uint64_t>::max());
  EXPECT_TRUE(v[1].is_number_float());
  EXPECT_EQ(v[1].get<double>(), 18446744073709551616.0);
  EXPECT_TRUE(v[2].is_number_integer() && !v[2].is_number_unsigned());
  EXPECT_EQ(v[2].get<std::int64_t>(), std::numeric_limits<std::int64_t>::min());
  EXPECT_TRUE(v[3].is_number_float());
  EXPECT_EQ(v[4].get<std::int64_t>(), std::numeric_limits<std::int64_t>::max());
  EXPECT_TRUE(v[5].is_number_integer());
  // A minus zero without fraction or exponent is an integer, so its sign is lost.
  EXPECT_EQ(v[5].get<std::int64_t>(), 0);
  EXPECT_EQ(v[6].get<double>(), std::numeric_limits<double>::max());
  EXPECT_EQ(v[7].get<double>(), std::numeric_limits<double>::denorm_min());
  // A number too small for a double becomes zero, whereas one too large is refused.
  EXPECT_EQ(v[8].get<double>(), 0.0);
  // Zero and minus zero compare equal, so only the sign bit shows that the minus was kept.
  EXPECT_TRUE(std::signbit(v[9].get<double>()));
  EXPECT_EQ(v[10].get<double>(), 0.0);
  // The fraction makes 2.0 a float although its value is whole.
  EXPECT_TRUE(v[11].is_number_float());
  EXPECT_EQ(v[12].get<double>(), 100.0);
}

TEST(JsonReader, DecodesEscapesAndKeepsTheLaterOfRepeatedMembers) {
  auto value = qv::parse_json_text(
      "{\"s\":\"\\\"\\\\\\/\\b\\f\\n\\r\\t\\u0041\\u00e9\\u4e2d\\ud83d\\ude00\",\"k\":1,\"k\":2}");
  ASSERT_TRUE(value) << value.error();
  // The two surrogate escapes at the end form one character of four UTF-8 bytes, F0 9F 98 80, not
  // two separate ones.
  EXPECT_EQ((*value)["s"].get<std::string>(),
            "\"\\/\b\f\n\r\tA\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80");
  EXPECT_EQ((*value)["k"].get<int>(), 2);
  // The repeated k counts once, so s and k make two members.
  EXPECT_EQ(value->size(), 2u);
}

// Opens in binary mode so the parser gets the bytes as stored, without line ends being changed. A
// file that cannot be opened gives an empty string.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// y_ files must parse, n_ files must be refused, i_ files may go either way; none may crash.
TEST(JsonReader, AgreesWithTheConformanceSuite) {
  const std::filesystem::path folder = QV_SOURCE_DIR "/tests/fixtures/jsontestsuite";
  // Has to stop the test here, because the directory iterator below throws when the folder does
  // not exist.
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".json") continue;
    // Files with another prefix, such as i_, are parsed as well but their result is not judged;
    // the call only has to return.
    const auto result = qv::parse_json_text(read_file(entry.path()));
    if (name.starts_with("y_")) {
      EXPECT_TRUE(result) << name << ": " << result.error();
    } else if (name.starts_with("n_")) {
      EXPECT_FALSE(result) << name << " was accepted";
    }
    ++checked;
  }
  // Without a minimum count, an empty or incomplete folder would let the test pass with little or
  // nothing checked.
  EXPECT_GT(checked, 300);
}

}  // namespace
