// The document commands through the dispatcher, against a temporary workspace.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>

#include "storage/documents/document_records.h"
#include "support/json_reader.h"
#include "support/json_writer.h"
#include "test_support/command_workspace.h"
#include "test_support/json_text.h"

namespace {

using qv::JsonValue;

using qv::test::json;

// Runs the document commands by name, with JSON arguments, against a temporary workspace and
// checks both the replies and the rows they leave in the database. The fixture's helpers build the
// common calls and fail the test when a command does not succeed; direct SQL sets stamps, plants
// damaged rows or adds triggers where no command could. Many tests compare whole records before
// and after a call, so any field that changes by accident shows up. The last test reads from one
// thread while another one saves.
struct DocumentCommandsTest : qv::test::CommandWorkspace {
  // The argument is JSON text placed inside the input wrapper, so a test can tell a missing key
  // from null or an empty string.
  JsonValue create(const std::string& input_json = "{}") {
    return call_ok("create_document", json(R"({"input":)" + input_json + "}"));
  }
  JsonValue import(const std::string& input_json) {
    return call_ok("import_document", json(R"({"input":)" + input_json + "}"));
  }
  // An unknown id gives a null value here, not a failure.
  JsonValue get(const std::string& id) {
    return call_ok("get_document", JsonValue{{"documentId", id}});
  }
  // A save input for the document with the given sections (JSON array text).
  JsonValue save_input(const JsonValue& document, const std::string& sections_json) {
    // Copies the document's own metadata, so a save changes nothing but the sections unless the
    // test edits the returned input. The target job and company are not copied.
    JsonValue input = JsonValue::object();
    for (const char* key : {"id", "title", "template", "language", "themeJson"}) {
      input[key] = document[key];
    }
    input["sections"] = json(sections_json);
    return JsonValue{{"input", input}};
  }
  // Reads the column itself, since a reply alone would not show what was stored.
  std::string stored_text(const std::string& sql) {
    auto connection = open_database();
    auto value = qv::storage::query_optional_text(connection.get(), sql);
    EXPECT_TRUE(value.has_value()) << value.error();
    return value && *value ? **value : "";
  }
};

TEST_F(DocumentCommandsTest, CreateWithEmptyInputGivesTheStarterSections) {
  const JsonValue created = create();
  EXPECT_EQ(created["title"], "Untitled Resume");
  EXPECT_EQ(created["template"], "classic");
  EXPECT_EQ(created["language"], "zh");
  EXPECT_EQ(created["themeJson"], "{}");
  EXPECT_TRUE(created["targetJobTitle"].is_null());
  EXPECT_EQ(created["origin"], "manual");

  // Type, title and content of the starter sections in their display order; the content is
  // compared as text, so its keys must be sorted.
  const std::vector<std::array<std::string, 3>> expected = {
      {"personal_info", "个人信息",
       R"({"email":"","fullName":"","jobTitle":"","location":"","phone":""})"},
      {"summary", "个人简介", R"({"text":""})"},
      {"work_experience", "工作经历", R"({"items":[]})"},
      {"education", "教育背景", R"({"items":[]})"},
      {"certifications", "资格证书", R"({"items":[]})"},
      {"skills", "技能特长", R"({"categories":[]})"},
  };
  const JsonValue& sections = created["sections"];
  ASSERT_EQ(sections.size(), expected.size());
  std::set<std::string> ids;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(sections[i]["sectionType"], expected[i][0]);
    EXPECT_EQ(sections[i]["title"], expected[i][1]);
    EXPECT_EQ(sections[i]["contentJson"], expected[i][2]);
    EXPECT_EQ(sections[i]["sortOrder"], i);
    EXPECT_EQ(sections[i]["documentId"], created["id"]);
    // The document and its sections share one creation stamp rather than each reading the clock.
    EXPECT_EQ(sections[i]["createdAtEpochMs"], created["createdAtEpochMs"]);
    ids.insert(sections[i]["id"].get<std::string>());
  }
  // A set drops repeats, so a full count means that the ids all differ.
  EXPECT_EQ(ids.size(), expected.size());
  // The reply to a create must equal what a later read finds in the database.
  EXPECT_EQ(get(created["id"].get<std::string>()), created);
}

TEST_F(DocumentCommandsTest, CreateKeepsPresentValuesAndTitlesInEnglishUnlessExactlyZh) {
  // Only the exact text "zh" selects the Chinese titles. These near matches are stored as given
  // and get the English ones.
  for (const char* language : {"en", "ZH", "zh-CN", " zh"}) {
    const JsonValue created =
        create(std::string(R"({"title":"","targetJobTitle":"","language":")") + language +
               R"(","themeJson":"not json"})");
    EXPECT_EQ(created["language"], language);
    // An empty string is a present value and does not fall back to the default title.
    EXPECT_EQ(created["title"], "");
    EXPECT_EQ(created["targetJobTitle"], "");
    // The theme is kept as plain text and need not be valid JSON.
    EXPECT_EQ(created["themeJson"], "not json");
    EXPECT_EQ(created["sections"][0]["title"], "Personal Info") << language;
    EXPECT_EQ(created["sections"][5]["title"], "Skills");
  }
}

TEST_F(DocumentCommandsTest, ListFiltersByTrimmedExactOriginNewestFirst) {
  const JsonValue first = create(R"({"title":"first"})");
  // The origin loses its blanks on import, so " batch " can later be found as "batch".
  const JsonValue batch = import(R"({"title":"batch","origin":" batch ","sections":[]})");
  // Two documents made within the same millisecond would have no certain order, so the first is
  // made clearly older.
  execute("UPDATE documents SET updated_at_epoch_ms = 1 WHERE id = '" +
          first["id"].get<std::string>() + "'");
  const JsonValue second = create(R"({"title":"second"})");

  auto titles = [&](const std::string& args) {
    std::vector<std::string> found;
    for (const JsonValue& summary : call_ok("list_documents", json(args))) {
      // List entries are summaries; the sections come only with a single document.
      EXPECT_FALSE(summary.contains("sections"));
      found.push_back(summary["title"].get<std::string>());
    }
    return found;
  };
  using Titles = std::vector<std::string>;
  // Blanks around the filter, tabs and newlines included, are removed before the comparison.
  EXPECT_EQ(titles(R"({"origin":" \tmanual\n"})"), (Titles{"second", "first"}));
  EXPECT_EQ(titles(R"({"origin":"\tbatch"})"), (Titles{"batch"}));
  // The comparison respects case, so "Manual" matches nothing.
  EXPECT_EQ(titles(R"({"origin":"Manual"})"), Titles{});
  // A missing, null or blank origin means no filter at all.
  for (const char* all : {R"({})", R"({"origin":null})", R"({"origin":"  "})"}) {
    EXPECT_EQ(titles(all).size(), 3u) << all;
  }
  EXPECT_EQ(titles(R"({"origin":"manual"})").back(), "first");
  EXPECT_EQ(batch["origin"], "batch");
}

// The list is written straight from the rows, not through the summary records: its text is
// still theirs byte for byte, and a damaged row fails it with the record reader's message.
TEST_F(DocumentCommandsTest, ListIsTheSummaryRecordsTextAndRefusesADamagedRow) {
  // The title gathers characters that a writer treats differently: a quote, a backslash, a control
  // character, a tab, Chinese text and U+2028.
  create(
      R"({"title":"q\"uote \\ \u0001\t/ 林伟 \u2028","targetJobTitle":"","themeJson":"{\"a\":1}"})");
  const JsonValue plain = create(R"({"title":"plain","targetCompany":"Acme","language":"en"})");
  const std::string where = " WHERE id = '" + plain["id"].get<std::string>() + "'";
  // The stamp of -5 sorts this row last and checks a negative number; the default flag covers the
  // true case of the boolean.
  execute("UPDATE documents SET is_default = 1, updated_at_epoch_ms = -5" + where);

  // The expected text is built from single summary records in the list's own order, so it stays
  // right when the record format changes.
  std::string expected = "[";
  {
    auto connection = open_database();
    auto ids = qv::storage::prepare(connection.get(),
                                    "SELECT id FROM documents ORDER BY updated_at_epoch_ms DESC")
                   .value();
    while (qv::storage::step(ids.get()).value()) {
      const std::string id = qv::storage::column_text(ids.get(), 0).value();
      const auto summary = qv::documents::query_document_row(connection.get(), id).value();
      ASSERT_TRUE(summary.has_value());
      // The text starts with one bracket, so a longer text means an entry is already there and a
      // comma is due.
      if (expected.size() > 1) expected += ',';
      expected += qv::write_compact_json(*summary);
    }
  }
  expected += ']';
  EXPECT_EQ(call("list_documents", JsonValue::object()).value(), expected);
  EXPECT_EQ(call("list_documents", json(R"({"origin":"nowhere"})")).value(), "[]");

  // SQLite keeps a value that does not fit the column's declared type, so a blob, a word or a
  // fraction can be planted in these columns. The index in each message is the column's position
  // in the query, counted from zero.
  const std::vector<std::pair<std::string, std::string>> damaged = {
      {"title = x'41'", "Invalid column type Blob at index: 1, name: title"},
      {"target_company = x'41'", "Invalid column type Blob at index: 7, name: target_company"},
      {"is_default = 'yes'", "Invalid column type Text at index: 5, name: is_default"},
      {"created_at_epoch_ms = 1.5",
       "Invalid column type Real at index: 9, name: created_at_epoch_ms"},
  };
  const std::string restore =
      "UPDATE documents SET title = 'plain', target_company = 'Acme', "
      "is_default = 1, created_at_epoch_ms = " +
      std::to_string(plain["createdAtEpochMs"].get<std::int64_t>()) + where;
  for (const auto& [change, message] : damaged) {
    execute("UPDATE documents SET " + change + where);
    EXPECT_EQ(call_error("list_documents", JsonValue::object()),
              "failed to map document row: " + message);
    // Each case is undone before the next, so an error can come only from the column just damaged.
    execute(restore);
  }
  // Shows that the restore was complete and that the failed lists changed nothing.
  EXPECT_EQ(call("list_documents", JsonValue::object()).value(), expected);
}

// The reply of a small list, written out by hand: the interface reads these bytes, so the way
// the list is put together may change but its text may not.
TEST_F(DocumentCommandsTest, ListReplyTextIsPinned) {
  create();
  // Leaves the table empty, so the reply holds only the two rows below with their fixed ids and
  // stamps.
  execute("DELETE FROM documents");
  // SQL's char() puts the raw characters into the title. The stamp 9007199254740993 is 2^53 + 1,
  // which a double cannot hold, so a detour through floating point would print it ending in 992.
  execute(
      "INSERT INTO documents (id, title, template, language, theme_json, is_default, "
      "target_job_title, target_company, origin, created_at_epoch_ms, updated_at_epoch_ms) VALUES "
      "('d-1', 'Plain', 'classic', 'en', '{}', 0, NULL, NULL, 'manual', 1, 2), "
      "('d-2', 'q\"uote \\ ' || char(1) || char(9) || ' 林伟 ' || char(8232), 'modern', 'zh', "
      "'{\"a\":[1,2]}', 1, '', 'Acme', 'import', -3, 9007199254740993)");
  // The row d-2 comes first because its update stamp is larger. U+2028 is expected as the
  // character itself and so sits in an ordinary literal, since a raw one would keep the escape as
  // six characters; the control character and the tab do come out escaped.
  EXPECT_EQ(
      call("list_documents", JsonValue::object()).value(),
      R"([{"id":"d-2","title":"q\"uote \\ \u0001\t 林伟 )"
      "\u2028"
      R"(","template":"modern","language":"zh","themeJson":"{\"a\":[1,2]}","isDefault":true,)"
      R"("targetJobTitle":"","targetCompany":"Acme","origin":"import","createdAtEpochMs":-3,)"
      R"("updatedAtEpochMs":9007199254740993},)"
      R"({"id":"d-1","title":"Plain","template":"classic","language":"en","themeJson":"{}",)"
      R"("isDefault":false,"targetJobTitle":null,"targetCompany":null,"origin":"manual",)"
      R"("createdAtEpochMs":1,"updatedAtEpochMs":2}])");
  // Twelve characters reach just past the first id, enough to see that the filtered list starts
  // with d-2.
  EXPECT_EQ(call("list_documents", json(R"({"origin":" import "})")).value().substr(0, 12),
            R"([{"id":"d-2")");
}

TEST_F(DocumentCommandsTest, GetAnswersNullForAnUntrimmedOrUnknownId) {
  const std::string id = create()["id"].get<std::string>();
  // Ids are compared as given, so a leading space makes this an unknown id and the answer is null.
  EXPECT_TRUE(get(" " + id).is_null());
  EXPECT_TRUE(get("missing").is_null());
  // A missing argument is an error, unlike an id that matches nothing.
  EXPECT_NE(call_error("get_document", json("{}")).find("invalid args `documentId`"),
            std::string::npos);
}

TEST_F(DocumentCommandsTest, SaveStoresCanonicalContentAndTheSortOrderRule) {
  const JsonValue document = create();
  const std::string id = document["id"].get<std::string>();
  // Each section tries other rules: A keeps its own id and creation stamp, B has a blank id and
  // blank document id, and C names the document itself. Each stored order is the larger of the
  // given order and the position: max(3,0) = 3, max(0,1) = 1 and max(-4,2) = 2.
  const JsonValue saved = call_ok("save_document", save_input(document, R"([
    {"id":"keep ","documentId":"","sectionType":"summary","title":"A","sortOrder":3,
     "visible":true,"content":{"b":1,"a":1e2,"n":{"z":[1.0,"é\n"],"y":null}},
     "createdAtEpochMs":-7},
    {"id":"  ","documentId":" ","sectionType":"x","title":"B","sortOrder":0,"visible":false,
     "content":null},
    {"id":"c","documentId":")" + id + R"(","sectionType":"x","title":"C","sortOrder":-4,
     "visible":true,"content":"text"}])"));

  const JsonValue& sections = saved["sections"];
  ASSERT_EQ(sections.size(), 3u);
  // Stored orders 3, 1, 2 read back sorted: B (1), C (2), A (3).
  EXPECT_EQ(sections[0]["title"], "B");
  EXPECT_EQ(sections[0]["sortOrder"], 1);
  EXPECT_EQ(sections[0]["visible"], false);
  // A null content is valid and stored as the text null; it is not taken as missing.
  EXPECT_EQ(sections[0]["contentJson"], "null");
  // The blank id was replaced by a new one of 36 characters.
  EXPECT_EQ(sections[0]["id"].get<std::string>().size(), 36u);
  EXPECT_EQ(sections[0]["documentId"], id);
  EXPECT_EQ(sections[1]["sortOrder"], 2);
  EXPECT_EQ(sections[1]["contentJson"], "\"text\"");
  // An id that is not blank is kept exactly, trailing space included.
  EXPECT_EQ(sections[2]["id"], "keep ");
  EXPECT_EQ(sections[2]["sortOrder"], 3);
  EXPECT_EQ(sections[2]["createdAtEpochMs"], -7);
  // The sections and the document carry the stamp of the same save.
  EXPECT_EQ(sections[2]["updatedAtEpochMs"], saved["updatedAtEpochMs"]);
  // Keys are sorted at each depth and 1e2 becomes 100.0, while array order stays.
  EXPECT_EQ(stored_text("SELECT content_json FROM document_sections WHERE title = 'A'"),
            R"({"a":100.0,"b":1,"n":{"y":null,"z":[1.0,"é\n"]}})");

  EXPECT_EQ(saved["createdAtEpochMs"], document["createdAtEpochMs"]);
  EXPECT_EQ(saved["origin"], "manual");
  EXPECT_EQ(get(id), saved);
}

TEST_F(DocumentCommandsTest, SaveSortOrdersFollowTheLargerOfGivenAndPosition) {
  const JsonValue document = create();
  // Each pair holds the given orders and those read back sorted. For 0, 5, 1 the positions 0, 1, 2
  // raise only the last one, giving 0, 5, 2, which reads back as 0, 2, 5.
  const std::vector<std::pair<std::vector<int>, std::vector<int>>> cases = {
      {{0, 0, 0}, {0, 1, 2}}, {{3, 0, 0}, {1, 2, 3}}, {{0, 5, 1}, {0, 2, 5}}, {{-4}, {0}}};
  for (const auto& [given, stored] : cases) {
    std::string sections = "[";
    for (int order : given) {
      if (sections.size() > 1) sections += ",";
      sections += R"({"id":"","documentId":"","sectionType":"s","title":"t","sortOrder":)" +
                  std::to_string(order) + R"(,"visible":true,"content":{}})";
    }
    // A save replaces the sections of the case before, so one document serves for the whole table.
    const JsonValue saved = call_ok("save_document", save_input(document, sections + "]"));
    std::vector<int> found;
    for (const JsonValue& section : saved["sections"]) found.push_back(section["sortOrder"]);
    EXPECT_EQ(found, stored);
  }
}

TEST_F(DocumentCommandsTest, FailedSaveLeavesTheDocumentAsItWas) {
  const JsonValue document = create(R"({"title":"before"})");
  const JsonValue other = create(R"({"title":"other"})");
  const std::string id = document["id"].get<std::string>();
  // The second section repeats the first one's id, so the save fails after part of the work is
  // done.
  JsonValue duplicate_ids = save_input(document, R"([
      {"id":"same","documentId":"","sectionType":"s","title":"one","sortOrder":0,"visible":true,"content":{}},
      {"id":"same","documentId":"","sectionType":"s","title":"two","sortOrder":0,"visible":true,"content":{}}])");
  // The title is changed as well, so the comparison below also shows that the document row was put
  // back.
  duplicate_ids["input"]["title"] = "after";
  EXPECT_EQ(call_error("save_document", duplicate_ids).rfind("failed to save section two: ", 0),
            0u);
  EXPECT_EQ(get(id), document);

  // A section naming another document is refused; neither document changes.
  JsonValue foreign =
      save_input(document, R"([{"id":"","documentId":")" + other["id"].get<std::string>() + R"(",
      "sectionType":"s","title":"stray","sortOrder":0,"visible":true,"content":{}}])");
  // The message names both documents, and the check on the other one shows that the section did
  // not land there either.
  EXPECT_EQ(call_error("save_document", foreign),
            "failed to save section stray: the section belongs to document " +
                other["id"].get<std::string>() + ", not to the saved document " + id);
  EXPECT_EQ(get(id), document);
  EXPECT_EQ(get(other["id"].get<std::string>()), other);

  JsonValue unknown = save_input(document, "[]");
  unknown["input"]["id"] = " " + id;
  // The two spaces are intended: one belongs to the message and one to the id, which is not
  // trimmed.
  EXPECT_EQ(call_error("save_document", unknown), "document not found:  " + id);
}

TEST_F(DocumentCommandsTest, SaveRefusesMistypedSectionsBeforeTouchingTheDatabase) {
  const JsonValue document = create();
  // In turn: a number where a boolean belongs, a fractional order, and no content key at all. Null
  // content would be accepted, but a missing one is not.
  for (
      const char* section :
      {R"({"id":"","documentId":"","sectionType":"s","title":"t","sortOrder":0,"visible":1,"content":{}})",
       R"({"id":"","documentId":"","sectionType":"s","title":"t","sortOrder":2.5,"visible":true,"content":{}})",
       R"({"id":"","documentId":"","sectionType":"s","title":"t","sortOrder":0,"visible":true})"}) {
    const std::string message =
        call_error("save_document", save_input(document, std::string("[") + section + "]"));
    // This prefix marks a failure in reading the arguments, which comes before any work on the
    // document.
    EXPECT_EQ(message.rfind("invalid args `input` for command `save_document`: ", 0), 0u)
        << message;
  }
  EXPECT_EQ(get(document["id"].get<std::string>()), document);
}

TEST_F(DocumentCommandsTest, ReadingAStoredSortOrderOutsideI32Fails) {
  const std::string id = create()["id"].get<std::string>();
  // 4294967296 is 2^32, so cutting it to 32 bits would give a harmless-looking 0; reading must
  // fail instead.
  execute("UPDATE document_sections SET sort_order = 4294967296 WHERE section_type = 'skills'");
  EXPECT_EQ(call_error("get_document", JsonValue{{"documentId", id}})
                .rfind("failed to map section row: ", 0),
            0u);
  EXPECT_EQ(call_error("duplicate_document", JsonValue{{"documentId", id}})
                .rfind("failed to map section for copy: ", 0),
            0u);
  // The failed duplicate must not leave a new document without sections.
  EXPECT_EQ(count("SELECT COUNT(*) FROM documents"), 1);
}

TEST_F(DocumentCommandsTest, DuplicateTwiceCopiesSectionsByteForByte) {
  // The origin, the company, a hidden section and an order with a gap are set so that the copy can
  // be seen to keep or reset each one.
  const JsonValue source =
      import(R"({"title":"X","origin":"batch","targetCompany":"Acme","sections":[
        {"sectionType":"a","title":"one","sortOrder":4,"visible":false,"content":{"k":[1,2.5]}},
        {"sectionType":"b","title":"two","content":"t"}]})");
  // Content stored by hand in a form the writer would not produce must survive unchanged.
  execute("UPDATE document_sections SET content_json = '{ \"z\" : 1 }' WHERE title = 'two'");
  const JsonValue first = call_ok("duplicate_document", JsonValue{{"documentId", source["id"]}});
  // Copying the copy shows that nothing drifts over two rounds; the title suffix is simply added
  // again.
  const JsonValue second = call_ok("duplicate_document", JsonValue{{"documentId", first["id"]}});

  EXPECT_EQ(second["title"], "X (Copy) (Copy)");
  // The source came from a batch, but a copy counts as made by hand.
  EXPECT_EQ(second["origin"], "manual");
  EXPECT_EQ(second["targetCompany"], "Acme");
  EXPECT_TRUE(second["targetJobTitle"].is_null());
  // Read again, because the content was changed in the database after the import had answered.
  const JsonValue stored_source = get(source["id"].get<std::string>());
  ASSERT_EQ(second["sections"].size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    const JsonValue& copy = second["sections"][i];
    const JsonValue& original = stored_source["sections"][i];
    // These fields must match the source exactly: the spaces in the hand-written content survive
    // and the order 4 is not renumbered.
    for (const char* key : {"sectionType", "title", "sortOrder", "visible", "contentJson"}) {
      EXPECT_EQ(copy[key], original[key]) << key;
    }
    // Copies need ids of their own, since a section id cannot occur twice.
    EXPECT_NE(copy["id"], original["id"]);
    EXPECT_EQ(copy["documentId"], second["id"]);
    EXPECT_EQ(copy["createdAtEpochMs"], second["createdAtEpochMs"]);
  }
  EXPECT_EQ(call_error("duplicate_document", JsonValue{{"documentId", "nope"}}),
            "source document not found: nope");
}

TEST_F(DocumentCommandsTest, DeleteRemovesWhatTheCascadesName) {
  const std::string id = create()["id"].get<std::string>();
  const std::string kept = create()["id"].get<std::string>();
  call_ok("save_ai_analysis_record",
          JsonValue{{"input", {{"documentId", id}, {"analysisType", "jd"}, {"payload", 1}}}});
  // Adds a job match and a chat session that point at the document; the match also needs the job
  // row.
  execute(
      "INSERT INTO jobs (id, title, created_at_epoch_ms, updated_at_epoch_ms) "
      "VALUES ('j', 'job', 1, 1);"
      "INSERT INTO job_matches (id, resume_id, job_id, created_at_epoch_ms, "
      "updated_at_epoch_ms) VALUES ('m', '" +
      id +
      "', 'j', 1, 1);"
      "INSERT INTO ai_chat_sessions (id, document_id, title, created_at_epoch_ms, "
      "updated_at_epoch_ms) VALUES ('s', '" +
      id + "', 'chat', 1, 1);");

  // The answer tells whether a document was deleted, so the repeated call at the end gives false.
  EXPECT_EQ(call_ok("delete_document", JsonValue{{"documentId", id}}), true);
  const std::string where = " WHERE document_id = '" + id + "'";
  EXPECT_EQ(count("SELECT COUNT(*) FROM document_sections" + where), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM ai_analysis_records" + where), 0);
  // The match goes with its document, but the chat session below is kept and only loses its link.
  EXPECT_EQ(count("SELECT COUNT(*) FROM job_matches"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM ai_chat_sessions WHERE document_id IS NULL"), 1);
  // The other document still has its six starter sections, so the delete did not reach too far.
  EXPECT_EQ(count("SELECT COUNT(*) FROM document_sections WHERE document_id = '" + kept + "'"), 6);
  EXPECT_EQ(call_ok("delete_document", JsonValue{{"documentId", id}}), false);
}

TEST_F(DocumentCommandsTest, UpdateAndRenameChangeOnlyTheFieldsGiven) {
  const JsonValue document = create(R"({"targetCompany":"Acme"})");
  const std::string id = document["id"].get<std::string>();
  // A small known stamp shows whether an update touched the row: with no field given it stays 5,
  // and with real changes it must grow.
  execute("UPDATE documents SET updated_at_epoch_ms = 5");
  EXPECT_EQ(
      call_ok("update_document_metadata", JsonValue{{"input", {{"id", id}}}})["updatedAtEpochMs"],
      5);

  // Null counts as not given, so the company stays, while the empty title is a value and is
  // stored. A company can therefore not be cleared by sending null.
  const JsonValue updated = call_ok(
      "update_document_metadata",
      json(R"({"input":{"id":")" + id + R"(","language":"en","targetCompany":null,"title":""}})"));
  EXPECT_EQ(updated["title"], "");
  EXPECT_EQ(updated["language"], "en");
  EXPECT_EQ(updated["targetCompany"], "Acme");
  EXPECT_GT(updated["updatedAtEpochMs"], 5);
  EXPECT_EQ(updated["sections"], document["sections"]);

  const JsonValue renamed =
      call_ok("rename_document", JsonValue{{"documentId", id}, {"newTitle", " spaced "}});
  // The new title is stored with its blanks; renaming does not trim.
  EXPECT_EQ(renamed["title"], " spaced ");
  EXPECT_EQ(call_error("rename_document", JsonValue{{"documentId", "x"}, {"newTitle", "t"}}),
            "document not found: x");
}

TEST_F(DocumentCommandsTest, ImportDefaultsAndOriginRule) {
  // The second section has no order and a null visibility, so it takes its position 1 and becomes
  // visible. The first and third both ask for 5.
  const JsonValue imported = import(R"({"title":"T","template":"","sections":[
      {"sectionType":"a","title":"1","sortOrder":5,"content":{"b":1,"a":2}},
      {"sectionType":"b","title":"2","visible":null,"content":null},
      {"sectionType":"c","title":"3","sortOrder":5,"visible":false,"content":[]}]})");
  // An empty template is kept, while the missing language and theme get their defaults.
  EXPECT_EQ(imported["template"], "");
  EXPECT_EQ(imported["language"], "zh");
  EXPECT_EQ(imported["themeJson"], "{}");
  EXPECT_EQ(imported["origin"], "manual");
  std::vector<std::pair<int, bool>> orders;
  for (const JsonValue& section : imported["sections"]) {
    orders.emplace_back(section["sortOrder"], section["visible"]);
    EXPECT_EQ(section["createdAtEpochMs"], imported["createdAtEpochMs"]);
  }
  // Equal orders are allowed and not spread apart: both fives remain, and the section given first
  // is read first.
  EXPECT_EQ(orders, (std::vector<std::pair<int, bool>>{{1, true}, {5, true}, {5, false}}));
  EXPECT_EQ(stored_text("SELECT content_json FROM document_sections WHERE title = '1'"),
            R"({"a":2,"b":1})");

  // Only "batch", after trimming that includes U+3000, is kept as an origin; any other text, a
  // different case or null becomes "manual".
  for (const auto& [origin, stored] :
       std::vector<std::pair<std::string, std::string>>{{R"("batch")", "batch"},
                                                        {R"("\u3000batch ")", "batch"},
                                                        {R"("Batch")", "manual"},
                                                        {R"("batches")", "manual"},
                                                        {"null", "manual"}}) {
    EXPECT_EQ(import(R"({"title":"o","origin":)" + origin + R"(,"sections":[]})")["origin"], stored)
        << origin;
  }
}

TEST_F(DocumentCommandsTest, ArrayFormsReadByPosition) {
  // An input may also be an array whose elements stand for the fields in order; the third one is
  // the language, hence the English titles.
  const JsonValue created =
      call_ok("create_document", json(R"({"input":["T","modern","en","{}",null,null]})"));
  EXPECT_EQ(created["sections"][0]["title"], "Personal Info");
  // The array must be complete: five elements are refused even though the missing sixth could have
  // been null.
  EXPECT_NE(call_error("create_document", json(R"({"input":["T","modern","en","{}",null]})"))
                .find("invalid length 5, expected struct CreateDocumentInput with 6 elements"),
            std::string::npos);
  // Sections can be arrays too, inside an array input. The new id, the company and the sorted
  // content show that the values reached the right fields.
  const JsonValue saved =
      call_ok("save_document", JsonValue{{"input", json(R"([")" + created["id"].get<std::string>() +
                                                        R"(","T","modern","en","{}",null,"Co",
                               [["s1","","summary","S",0,true,{"b":1,"a":1},null,null]]])")}});
  EXPECT_EQ(saved["targetCompany"], "Co");
  EXPECT_EQ(saved["sections"][0]["id"], "s1");
  EXPECT_EQ(saved["sections"][0]["contentJson"], R"({"a":1,"b":1})");
}

// Triggers stand in for a database that refuses a write part-way through.
TEST_F(DocumentCommandsTest, CreateImportAndDuplicateLeaveNothingBehindOnFailure) {
  // Made before the trigger exists, because its second section has the title that the trigger
  // refuses.
  const JsonValue source = import(
      R"({"title":"src","sections":[{"sectionType":"a","title":"ok","content":{}},
                                    {"sectionType":"b","title":"boom","content":{}}]})");
  // "skills" is the last starter section, so creating a document fails only after five sections
  // went in; "boom" is placed second for the import and the duplicate for the same reason.
  execute(
      "CREATE TRIGGER refuse_boom BEFORE INSERT ON document_sections "
      "WHEN NEW.title = 'boom' OR NEW.section_type = 'skills' "
      "BEGIN SELECT RAISE(ABORT, 'refused by test'); END;");

  EXPECT_EQ(call_error("create_document", json(R"({"input":{}})")),
            "failed to create default section: refused by test");
  EXPECT_EQ(call_error("import_document", json(R"({"input":{"title":"new","sections":[
                         {"sectionType":"a","title":"ok","content":{}},
                         {"sectionType":"a","title":"boom","content":{}}]}})")),
            "failed to import section: refused by test");
  EXPECT_EQ(call_error("duplicate_document", JsonValue{{"documentId", source["id"]}}),
            "failed to copy section: refused by test");

  // Only the source and its two sections remain, so each command undid its document row and the
  // sections already written.
  EXPECT_EQ(count("SELECT COUNT(*) FROM documents"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM document_sections"), 2);
}

// Every snapshot that get_document answers must be one that some save left behind: the title
// and every section title match. A read split across two statements would catch a save in
// between.
TEST_F(DocumentCommandsTest, GetNeverSeesASaveHalfApplied) {
  const JsonValue document = create(R"({"title":"v0"})");
  const std::string id = document["id"].get<std::string>();
  // Writes the version into the document title and into 20 section titles, so a mix of two saves
  // shows as titles that differ.
  auto save_version = [&](int version) {
    const std::string title = "v" + std::to_string(version);
    JsonValue input = save_input(document, "[]");
    input["input"]["title"] = title;
    for (int i = 0; i < 20; ++i) {
      input["input"]["sections"].push_back({{"id", ""},
                                            {"documentId", ""},
                                            {"sectionType", "s"},
                                            {"title", title},
                                            {"sortOrder", i},
                                            {"visible", true},
                                            {"content", JsonValue::object()}});
    }
    return call("save_document", input).has_value();
  };
  // The first versioned save must finish before reading starts: a new document has six starter
  // sections, not 20, and would be counted as torn.
  ASSERT_TRUE(save_version(1));

  // Atomic, because the writer thread sets it while this thread reads it.
  std::atomic<bool> done{false};
  std::thread writer([&] {
    // The results of these saves are not checked; a save that fails leaves the earlier version,
    // which is still a whole one.
    for (int version = 2; version < 60; ++version) save_version(version);
    done = true;
  });
  int checked = 0;
  int torn = 0;
  while (!done) {
    auto answer = call("get_document", JsonValue{{"documentId", id}});
    // A read that fails is skipped and not counted, as the test is about what successful answers
    // contain.
    if (!answer) continue;
    const JsonValue record = json(*answer);
    // The number of sections matters as well: a read between the removal of old sections and the
    // insertion of new ones could have matching titles but too few of them.
    bool whole = record["sections"].size() == 20;
    for (const JsonValue& section : record["sections"]) {
      whole = whole && section["title"] == record["title"];
    }
    if (!whole) ++torn;
    ++checked;
  }
  // The thread must be joined before it goes out of scope, since destroying a joinable thread ends
  // the program.
  writer.join();
  EXPECT_EQ(torn, 0);
  // Without at least one successful read, zero torn snapshots would prove nothing.
  EXPECT_GT(checked, 0);
}

}  // namespace
