/*
 * Checks how command arguments are decoded from a call's payload and the exact wording of each
 * refusal. The payload helper parses JSON into a CommandPayload; a context of command name,
 * argument name and payload then goes to a decoder, which returns a value or an error. The
 * expected errors share the prefix "invalid args `name` for command `command`: ", so many tables
 * list just the detail that follows. The sample types supply the enum and record descriptions that
 * the generic decoders work from.
 */
#include "support/records/argument_decoding.h"

#include <gtest/gtest.h>

#include "support/json_reader.h"

namespace sample {

enum class IdentitySource { current, legacy };
constexpr std::array<qv::JsonEnumVariant<IdentitySource>, 2> describe_enum(
    std::type_identity<IdentitySource>) {
  return {{{"current", IdentitySource::current}, {"legacy", IdentitySource::legacy}}};
}

// Used as the element type of SaveDocument's list, so that decoding is tested through a nested
// record.
struct Section {
  std::string section_type;
  qv::JsonValue content;
};
constexpr auto describe_record(std::type_identity<Section>) {
  using R = Section;
  // The name given here is the one that shows up in messages, not the C++ type name. The order of
  // the members is also their order when a record arrives as an array.
  return qv::record_description<R>("SaveDocumentSectionInput",
                                   qv::member("sectionType", &R::section_type),
                                   qv::member("content", &R::content));
}

struct SaveDocument {
  std::string id;
  std::string title;
  std::optional<std::string> language;
  std::optional<std::int64_t> limit;
  std::vector<Section> sections;
  bool pinned = false;
};
constexpr auto describe_record(std::type_identity<SaveDocument>) {
  using R = SaveDocument;
  // The two optional members may be missing from an object, and pinned may be missing because it
  // is declared with a default. The other three are required, and leaving them out gives "missing
  // field".
  return qv::record_description<R>(
      "SaveDocumentInput", qv::member("id", &R::id), qv::member("title", &R::title),
      qv::member("language", &R::language), qv::member("limit", &R::limit),
      qv::member("sections", &R::sections), qv::defaulted_member("pinned", &R::pinned));
}

}  // namespace sample

namespace {

using qv::ArgumentContext;
using qv::CommandPayload;

// Bad JSON marks the test as failed, and value_or then supplies a default value so that the caller
// can carry on without touching a missing result. The error text is evaluated only when the
// expectation fails.
CommandPayload payload(std::string_view json) {
  auto value = qv::parse_json_text(json);
  EXPECT_TRUE(value) << value.error();
  return CommandPayload(std::move(value).value_or(qv::JsonValue()));
}

TEST(ArgumentDecoding, RequiredStringRefusesEveryOtherValue) {
  // Names are matched by exact case, so "documentid" counts as missing. A payload that is an array
  // instead of an object is reported in the same way, as a missing key.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"documentId":5})",
       "invalid args `documentId` for command `get_document`: invalid type: integer `5`, "
       "expected a string"},
      {R"({"documentId":null})",
       "invalid args `documentId` for command `get_document`: invalid type: null, expected a "
       "string"},
      {R"({"documentId":["a"]})",
       "invalid args `documentId` for command `get_document`: invalid type: sequence, expected "
       "a string"},
      {R"({"documentid":"a"})",
       "invalid args `documentId` for command `get_document`: command get_document missing "
       "required key documentId"},
      {R"([])",
       "invalid args `documentId` for command `get_document`: command get_document missing "
       "required key documentId"},
  };
  for (const auto& [json, message] : cases) {
    auto call = payload(json);
    auto decoded = qv::decode_string_arg({"get_document", "documentId", call});
    ASSERT_FALSE(decoded) << json;
    EXPECT_EQ(decoded.error(), message);
  }
  // The surrounding spaces must survive, and a key that the decoder was not asked for is ignored.
  auto call = payload(R"({"documentId":"  d 1 ","extra":true})");
  EXPECT_EQ(qv::decode_string_arg({"get_document", "documentId", call}).value(),
            "  d 1 ");
}

// A bytes payload has no keys to look up. Optional kinds must report that as an error too, instead
// of treating the argument as absent.
TEST(ArgumentDecoding, RawBytePayloadFailsEveryKindOptionalOnesIncluded) {
  const CommandPayload bytes = qv::RawBytesPayload{1, 2, 3};
  const ArgumentContext context{"list_documents", "origin", bytes};
  const std::string message =
      "invalid args `origin` for command `list_documents`: command list_documents expected a "
      "value for key origin but the IPC call used a bytes payload";
  EXPECT_EQ(qv::decode_optional_string_arg(context).error(), message);
  EXPECT_EQ(
      qv::decode_record_arg<sample::SaveDocument>({"list_documents", "origin", bytes})
          .error(),
      message);
}

TEST(ArgumentDecoding, OptionalKindsTakeAbsenceAndNullAsNothing) {
  auto empty = payload("{}");
  auto nulls = payload(R"({"origin":null,"page":null,"history":null,"source":null})");
  // Runs the same checks on a payload without the keys and on one where they are null; both must
  // give an empty optional and not an error.
  for (const auto* call : {&empty, &nulls}) {
    EXPECT_EQ(qv::decode_optional_string_arg({"list_documents", "origin", *call}).value(),
              std::nullopt);
    EXPECT_EQ(qv::decode_optional_integer_arg({"platform_ledger", "page", *call}).value(),
              std::nullopt);
    EXPECT_EQ(qv::decode_optional_bool_arg({"platform_announcements", "history", *call})
                  .value(),
              std::nullopt);
    EXPECT_EQ(qv::decode_optional_enum_arg<sample::IdentitySource>(
                  {"platform_register", "source", *call})
                  .value(),
              std::nullopt);
  }
  // Optional covers absence and null, not a wrong type: a number is still refused.
  auto origin = payload(R"({"origin":1})");
  EXPECT_EQ(qv::decode_optional_string_arg({"list_documents", "origin", origin}).error(),
            "invalid args `origin` for command `list_documents`: invalid type: integer `1`, "
            "expected a string");
}

TEST(ArgumentDecoding, OptionalIntegerWantsAWholeNumberWithinI64) {
  // A number with a fraction or exponent counts as floating point even when its value is whole.
  // 9223372036854775808 is one above the i64 maximum but still fits an unsigned integer, so it is
  // refused as a value. -9223372036854775809 fits neither integer type, is read as a double, and
  // is therefore refused as a type, with rounded digits.
  const std::vector<std::pair<std::string, std::string>> refused = {
      {"2.0", "invalid type: floating point `2.0`, expected i64"},
      {"1e3", "invalid type: floating point `1000.0`, expected i64"},
      {"9223372036854775808", "invalid value: integer `9223372036854775808`, expected i64"},
      {"-9223372036854775809",
       "invalid type: floating point `-9.223372036854776e18`, expected i64"},
      {"\"2\"", "invalid type: string \"2\", expected i64"},
      {"true", "invalid type: boolean `true`, expected i64"},
  };
  for (const auto& [number, detail] : refused) {
    auto call = payload(R"({"page":)" + number + "}");
    auto page = qv::decode_optional_integer_arg({"platform_ledger", "page", call});
    ASSERT_FALSE(page) << number;
    EXPECT_EQ(page.error(), "invalid args `page` for command `platform_ledger`: " + detail);
  }
  // The largest i64 and a negative page both pass: the decoder checks the type's range, not
  // whether a page number makes sense.
  auto negative = payload(R"({"page":-1,"pageSize":9223372036854775807})");
  EXPECT_EQ(
      qv::decode_optional_integer_arg({"platform_ledger", "page", negative}).value(), -1);
  EXPECT_EQ(
      qv::decode_optional_integer_arg({"platform_ledger", "pageSize", negative}).value(),
      9223372036854775807);
}

TEST(ArgumentDecoding, ByteListTakesWholeNumbersUpTo255) {
  auto good = payload(R"({"bytes":[104,105]})");
  EXPECT_EQ(qv::decode_byte_list_arg({"write_export_file", "bytes", good}).value(),
            (std::vector<std::uint8_t>{104, 105}));
  // The message quotes the offending element, so [1,256] reports 256. A string is not taken as a
  // list of bytes, and null is refused because this argument is not optional.
  const std::vector<std::pair<std::string, std::string>> refused = {
      {"[1,256]", "invalid value: integer `256`, expected u8"},
      {"[-1]", "invalid value: integer `-1`, expected u8"},
      {"[1.0]", "invalid type: floating point `1.0`, expected u8"},
      {"\"hi\"", "invalid type: string \"hi\", expected a sequence"},
      {"null", "invalid type: null, expected a sequence"},
  };
  for (const auto& [bytes, detail] : refused) {
    auto call = payload(R"({"bytes":)" + bytes + "}");
    auto decoded = qv::decode_byte_list_arg({"write_export_file", "bytes", call});
    ASSERT_FALSE(decoded) << bytes;
    EXPECT_EQ(decoded.error(), "invalid args `bytes` for command `write_export_file`: " + detail);
  }
}

TEST(ArgumentDecoding, RecordsComeAsObjectOrArray) {
  // The members come in another order than declared, and the unknown key "newer" is ignored. The
  // absent language becomes an empty optional.
  auto object = payload(
      R"({"input":{"title":"T","id":"d1","sections":[{"sectionType":"summary","content":{"b":1}}],"newer":1}})");
  auto record =
      qv::decode_record_arg<sample::SaveDocument>({"save_document", "input", object});
  ASSERT_TRUE(record) << record.error();
  EXPECT_EQ(record->id, "d1");
  EXPECT_FALSE(record->language);
  ASSERT_EQ(record->sections.size(), 1u);
  EXPECT_EQ(record->sections[0].content["b"], 1);

  // The array form is positional: id, title, language, limit, sections. The nested section is an
  // array as well, and the left-out sixth element falls back to pinned's default.
  auto array = payload(R"({"input":["d1","T",null,7,[["summary",null]]]})");
  record = qv::decode_record_arg<sample::SaveDocument>({"save_document", "input", array});
  ASSERT_TRUE(record) << record.error();
  EXPECT_EQ(record->limit, 7);
  EXPECT_FALSE(record->pinned);

  // With {"title":1,"id":2} the id is reported first, because members of a parsed value are
  // visited in name order. In array form an optional member still needs its place: ["d","t"] fails
  // with length 2, whereas an object may leave language out. Section content may be null, as shown
  // above, but it may not be missing.
  const std::vector<std::pair<std::string, std::string>> refused = {
      {R"("x")", "invalid type: string \"x\", expected struct SaveDocumentInput"},
      {"null", "invalid type: null, expected struct SaveDocumentInput"},
      {R"({"title":1,"id":2})", "invalid type: integer `2`, expected a string"},
      {R"({"id":"d"})", "missing field `title`"},
      {R"({"id":"d","title":"t"})", "missing field `sections`"},
      {R"({"id":"d","title":"t","sections":{}})", "invalid type: map, expected a sequence"},
      {R"(["d","t"])", "invalid length 2, expected struct SaveDocumentInput with 6 elements"},
      {R"(["d","t",null,null,[],true,0])", "invalid length 7, expected fewer elements in array"},
      {R"({"id":"d","title":"t","sections":[{"sectionType":"s"}]})", "missing field `content`"},
  };
  for (const auto& [input, detail] : refused) {
    auto call = payload(R"({"input":)" + input + "}");
    auto decoded =
        qv::decode_record_arg<sample::SaveDocument>({"save_document", "input", call});
    ASSERT_FALSE(decoded) << input;
    EXPECT_EQ(decoded.error(), "invalid args `input` for command `save_document`: " + detail);
  }
}

TEST(ArgumentDecoding, IdentitySourceByName) {
  using sample::IdentitySource;
  auto legacy = payload(R"({"source":"legacy"})");
  EXPECT_EQ(qv::decode_optional_enum_arg<IdentitySource>(
                {"platform_register", "source", legacy})
                .value(),
            IdentitySource::legacy);
  // Variant names are matched by exact case. Values that are neither a string nor an object are
  // refused as a type error before any name is looked up.
  const std::vector<std::pair<std::string, std::string>> refused = {
      {R"("Current")", "unknown variant `Current`, expected `current` or `legacy`"},
      {"5", "invalid type: integer `5`, expected string or map"},
      {"[]", "invalid type: sequence, expected string or map"},
  };
  for (const auto& [source, detail] : refused) {
    auto call = payload(R"({"source":)" + source + "}");
    auto decoded = qv::decode_optional_enum_arg<IdentitySource>(
        {"platform_register", "source", call});
    ASSERT_FALSE(decoded) << source;
    EXPECT_EQ(decoded.error(), "invalid args `source` for command `platform_register`: " + detail);
  }
}

}  // namespace
