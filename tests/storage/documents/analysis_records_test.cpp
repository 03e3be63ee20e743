// Analysis types and the two analysis-record commands.
#include "storage/documents/analysis_records.h"

#include <gtest/gtest.h>

#include <string>

#include "support/json_reader.h"
#include "test_support/command_workspace.h"

namespace {

using qv::JsonValue;

// Checks how analysis type names and list limits are normalised, then drives the save and list
// commands against a temporary workspace. The first two tests call the helpers directly and need
// no database. The fixture creates one document before each test, and its save helper fills in
// whatever a test leaves out, so a test names only the fields it is about. The stored form seen in
// a save reply is the same one that the list filter is compared with.
TEST(AnalysisType, NormalisesThroughTheTable) {
  const std::pair<std::string, std::string> accepted[] = {
      {"jd", "jd"},
      {" JD_Match\t", "jd"},
      {"ATS", "jd"},
      {"Grammar_Check", "grammar"},
      {"\u3000grammar\u3000", "grammar"},
      {"COVER_LETTER", "cover_letter"},
  };
  // Surrounding blanks go first, then case, then the alias is looked up: " JD_Match\t" becomes
  // "jd_match" and is stored as "jd". The ideographic space U+3000 counts as a blank too, so
  // trimming is not limited to ASCII.
  for (const auto& [value, stored] : accepted) {
    auto normalized = qv::documents::normalize_analysis_type(value);
    ASSERT_TRUE(normalized.has_value()) << value << ": " << normalized.error();
    EXPECT_EQ(*normalized, stored);
  }
  // Lower-casing never turns a look-alike into an accepted type; the message keeps the value.
  for (const std::string value : {"cover-letter", "", "  ", "\u212Ajd", "\uFF2A\uFF24", "j d"}) {
    auto normalized = qv::documents::normalize_analysis_type(value);
    ASSERT_FALSE(normalized.has_value()) << value;
    // The refused value is quoted untrimmed: two spaces in give two spaces at the end of the
    // message.
    EXPECT_EQ(normalized.error(), "unsupported analysis type: " + value);
  }
}

TEST(AnalysisListLimit, ClampsToOneThroughFifty) {
  using qv::documents::clamp_analysis_list_limit;
  // A missing limit means 10, while an explicit 0 is raised to 1; the two must not be confused.
  EXPECT_EQ(clamp_analysis_list_limit(std::nullopt), 10);
  EXPECT_EQ(clamp_analysis_list_limit(0u), 1);
  EXPECT_EQ(clamp_analysis_list_limit(7u), 7);
  EXPECT_EQ(clamp_analysis_list_limit(50u), 50);
  // The largest 32-bit unsigned value must be clamped before any narrowing: read as a signed int
  // it would be -1 and end up as 1 instead of 50.
  EXPECT_EQ(clamp_analysis_list_limit(4294967295u), 50);
}

struct AnalysisRecordsTest : qv::test::CommandWorkspace {
  std::string document_id;
  void SetUp() override {
    document_id = call_ok("create_document", JsonValue{{"input", JsonValue::object()}})["id"];
  }
  JsonValue save(JsonValue input) {
    // Only absent keys are filled, so a test can still pass a blank or foreign value on purpose.
    if (!input.contains("documentId")) input["documentId"] = document_id;
    if (!input.contains("analysisType")) input["analysisType"] = "jd";
    if (!input.contains("payload")) input["payload"] = nullptr;
    return call_ok("save_ai_analysis_record", JsonValue{{"input", input}});
  }
};

TEST_F(AnalysisRecordsTest, SaveTrimsClampsAndStoresCanonicalPayload) {
  const JsonValue record = save({{"documentId", "  " + document_id + " "},
                                 {"analysisType", " JD_Match "},
                                 {"payload", *qv::parse_json_text(R"({"b":[1e2],"a":null})")},
                                 {"score", 150},
                                 {"issueCount", -3},
                                 {"targetJobTitle", " Engineer "},
                                 {"targetCompany", " \t"}});
  EXPECT_EQ(record["documentId"], document_id);
  EXPECT_EQ(record["analysisType"], "jd");
  // Object keys are sorted and 1e2 is written as 100.0, so equal payloads are stored as equal
  // text.
  EXPECT_EQ(record["payloadJson"], R"({"a":null,"b":[100.0]})");
  // The score is held within 0 to 100 and the issue count only from below: 150 becomes 100 and -3
  // becomes 0, but 500 issues further down stay 500.
  EXPECT_EQ(record["score"], 100);
  EXPECT_EQ(record["issueCount"], 0);
  EXPECT_EQ(record["targetJobTitle"], "Engineer");
  // A company of blanks only is stored as null, not as an empty string.
  EXPECT_TRUE(record["targetCompany"].is_null());
  EXPECT_EQ(record["id"].get<std::string>().size(), 36u);

  EXPECT_EQ(save({{"score", -5}, {"issueCount", 500}})["score"], 0);
  EXPECT_EQ(save({{"issueCount", 500}})["issueCount"], 500);
  const JsonValue bare = save({});
  EXPECT_TRUE(bare["score"].is_null());
  EXPECT_EQ(bare["payloadJson"], "null");

  const JsonValue listed =
      call_ok("list_ai_analysis_records", JsonValue{{"input", {{"documentId", document_id}}}});
  ASSERT_EQ(listed.size(), 4u);
  // Four saves were made in this test and the list is newest first, so the first record comes
  // last.
  EXPECT_EQ(listed[3], record);
}

TEST_F(AnalysisRecordsTest, SaveChecksTheDocumentBeforeTheType) {
  auto error = [&](const JsonValue& input) {
    return call_error("save_ai_analysis_record", JsonValue{{"input", input}});
  };
  EXPECT_EQ(error({{"documentId", " "}, {"analysisType", "jd"}, {"payload", 1}}),
            "documentId is required");
  // Both the document and the type are wrong here; the answer names the document, with its id
  // trimmed, which proves the order of the checks.
  EXPECT_EQ(error({{"documentId", " gone "}, {"analysisType", "bad"}, {"payload", 1}}),
            "document not found: gone");
  EXPECT_EQ(error({{"documentId", document_id}, {"analysisType", "bad"}, {"payload", 1}}),
            "unsupported analysis type: bad");
  EXPECT_NE(error({{"documentId", document_id}, {"analysisType", "jd"}}).find("`payload`"),
            std::string::npos);
}

TEST_F(AnalysisRecordsTest, ListFiltersNormalisedAndLimits) {
  const std::string other =
      call_ok("create_document", JsonValue{{"input", JsonValue::object()}})["id"];
  save({{"analysisType", "grammar"}});
  save({{"analysisType", "ats"}});
  save({{"documentId", other}, {"analysisType", "jd"}});
  // Stamps taken from rowid make each record newer than the one before it, even when the saves
  // fell within one millisecond.
  execute("UPDATE ai_analysis_records SET created_at_epoch_ms = rowid");

  auto list = [&](const JsonValue& input) {
    return call_ok("list_ai_analysis_records", JsonValue{{"input", input}});
  };
  const JsonValue all = list(JsonValue::object());
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0]["documentId"], other);  // newest first
  // "ats" was stored as "jd", so the alias filter finds it together with the other document's
  // record.
  EXPECT_EQ(list({{"analysisType", "JD_MATCH"}}).size(), 2u);
  EXPECT_EQ(list({{"analysisType", "JD"}, {"documentId", " " + document_id}}).size(), 1u);
  // A blank document id means no filter, and limit 0 becomes 1, so one of the three records comes
  // back.
  EXPECT_EQ(list({{"documentId", "  "}, {"limit", 0}}).size(), 1u);
  // A blank type is refused rather than read as no filter, unlike a blank document id.
  EXPECT_EQ(call_error("list_ai_analysis_records", JsonValue{{"input", {{"analysisType", ""}}}}),
            "unsupported analysis type: ");
  // A negative limit fails while the arguments are read, before clamping could raise it to 1.
  EXPECT_NE(call_error("list_ai_analysis_records", JsonValue{{"input", {{"limit", -1}}}})
                .find("invalid args `input`"),
            std::string::npos);
}

}  // namespace
