// The resume tools against a stored resume in a temporary workspace.
#include "ai/resume_tool_execution.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "storage/sqlite.h"
#include "support/json_writer.h"
#include "test_support/command_workspace.h"
#include "test_support/json_text.h"

namespace {

using qv::JsonValue;
using qv::test::json;

// Stored as written here: member order, spacing, an array and a text that is not JSON, and
// two sections sharing a sort order, so any rewrite of a section shows in its bytes.
struct StoredSection {
  // Fixed ids let the tests address a section directly, and the helpers look rows up by id alone,
  // so only one stored document at a time may hold them.
  const char* id;
  const char* type;
  const char* title;
  int sort_order;
  // Bound to the column as plain text without passing through a JSON writer, which is what lets
  // invalid JSON get into the store.
  const char* content_json;
};
// The position matters as well as the content: entry i gets the times 100+i and 200+i, and
// "summary" has to stay first because the last test takes the entries from index 1 on as the
// untouched ones.
const StoredSection kSections[] = {
    {"summary", "summary", "Summary", 0,
     R"({"text": "I build reliable systems. I build tools.", "headline": "I build things"})"},
    {"work", "work_experience", "Work", 1,
     R"({"layout": {"tags": ["a", "b"], "columns": 2}, "items": [{"highlights": ["Led )"
     R"(migration"], "description": "Led team", "year": 2020}, {"description": "Led again"}]})"},
    {"list", "custom", "List", 2, "[1, 2]"},
    {"raw", "custom", "Raw", 2, "not json {"},
};

// The tools run through the workspace's app, while set-up and checks go through db with plain SQL.
// The checks therefore see what reached the database, not what a tool reports about itself.
struct ResumeToolTest : qv::test::CommandWorkspace {
  // One connection for the whole test: opening the workspace costs more than the tools do.
  qv::storage::SqliteConnection db = open_database();

  // A document holding kSections with stored times: created 100+i, updated 200+i, document 300.
  std::string stored_document() {
    // The import gets no sections, because they are inserted by SQL below to keep control of their
    // ids, bytes and times.
    const JsonValue created = call_ok(
        "import_document",
        json(R"({"input":{"title":"CV","template":"classic","themeJson":"{}","language":"en",)"
             R"("targetJobTitle":"Engineer","targetCompany":null,"origin":"manual",)"
             R"("sections":[]}})"));
    const std::string id = created["id"].get<std::string>();
    // A small fixed time makes a later save visible: a current time in milliseconds is far above
    // 300.
    run_sql("UPDATE documents SET updated_at_epoch_ms = 300 WHERE id = '" + id + "'");
    auto statement = qv::storage::prepare(
        db.get(),
        "INSERT INTO document_sections (id, document_id, section_type, title, sort_order, "
        "visible, content_json, created_at_epoch_ms, updated_at_epoch_ms) "
        "VALUES (?1, ?2, ?3, ?4, ?5, 1, ?6, ?7, ?8)");
    // EXPECT is used because ASSERT returns without a value and so compiles only in functions
    // returning void.
    EXPECT_TRUE(statement.has_value());
    int index = 0;
    for (const StoredSection& section : kSections) {
      auto* s = statement->get();
      // SQLite refuses new bindings on a statement that has been stepped and not reset, so the
      // reset comes before the first bind of each pass.
      sqlite3_reset(s);
      // Each further step runs only while done holds success, so the error printed below belongs
      // to the first step that failed.
      qv::Status done = qv::storage::bind_text(s, 1, section.id);
      if (done) done = qv::storage::bind_text(s, 2, id);
      if (done) done = qv::storage::bind_text(s, 3, section.type);
      if (done) done = qv::storage::bind_text(s, 4, section.title);
      if (done) done = qv::storage::bind_int64(s, 5, section.sort_order);
      if (done) done = qv::storage::bind_text(s, 6, section.content_json);
      // The index supplies the times: "work" is entry 1 and gets 101 and 201.
      if (done) done = qv::storage::bind_int64(s, 7, 100 + index);
      if (done) done = qv::storage::bind_int64(s, 8, 200 + index);
      if (done) done = qv::storage::run_to_completion(s);
      EXPECT_TRUE(done.has_value()) << done.error();
      ++index;
    }
    return id;
  }

  void run_sql(const std::string& sql) {
    auto done = qv::storage::execute_batch(db.get(), sql);
    // A failed ASSERT leaves only this helper; the calling test is marked as failed but carries
    // on.
    ASSERT_TRUE(done.has_value()) << sql << ": " << done.error();
  }
  std::string stored(const std::string& sql) {
    auto value = qv::storage::query_optional_text(db.get(), sql);
    EXPECT_TRUE(value.has_value()) << value.error();
    // The outer check is for a failed query, the inner one for a query without a value. Both end
    // as "", so a missing row looks like an empty text to the caller.
    return value && *value ? **value : "";
  }
  std::int64_t number(const std::string& sql) {
    auto value = qv::storage::query_optional_int64(db.get(), sql);
    EXPECT_TRUE(value.has_value()) << value.error();
    // The fallback of -1 lies below every stored time, so a missing row cannot pass a "greater
    // than" check.
    return value && *value ? **value : -1;
  }
  // Every stored column of a section, as one line.
  std::string section_row(const std::string& section_id) {
    // The update time is part of the line, so a section saved again with identical content but a
    // new time still counts as changed.
    return stored(
        "SELECT document_id || '|' || section_type || '|' || title || '|' || sort_order || '|' "
        "|| visible || '|' || content_json || '|' || created_at_epoch_ms || '|' || "
        "updated_at_epoch_ms FROM document_sections WHERE id = '" +
        section_id + "'");
  }
  std::vector<std::string> section_rows() {
    std::vector<std::string> rows;
    // Rows come in the order of kSections, not by sort order, so that before[i] belongs to
    // kSections[i] even for the two sections that share a sort order.
    for (const StoredSection& section : kSections) rows.push_back(section_row(section.id));
    return rows;
  }
  std::string content(const std::string& section_id) {
    return stored("SELECT content_json FROM document_sections WHERE id = '" + section_id + "'");
  }
  std::string document_row(const std::string& id) {
    // In SQL, joining text with NULL gives NULL, so one unset target column would wipe out the
    // whole line. With ifnull it shows as the word null instead.
    return stored(
        "SELECT title || '|' || template || '|' || language || '|' || theme_json || "
        "'|' || ifnull(target_job_title, 'null') || '|' || ifnull(target_company, "
        "'null') || '|' || updated_at_epoch_ms FROM documents WHERE id = '" +
        id + "'");
  }

  qv::Result<JsonValue> run(const std::string& id, const std::string& tool,
                            const std::string& arguments) {
    // The call's own arguments stay null and the real ones are passed beside it, so the outcomes
    // in these tests come from the separate parameter.
    qv::ai::ParsedToolCall call{.id = "call-1", .name = tool, .arguments = JsonValue()};
    return qv::ai::execute_resume_tool(app, id, call, json(arguments));
  }
};

TEST_F(ResumeToolTest, FailuresComeInCheckOrderAndLeaveTheDocumentAsStored) {
  const std::string id = stored_document();
  // The document is a std::string because the real id is known only at run time; "nope" stands in
  // rows where no document may be found.
  struct Case {
    std::string document;
    const char* tool;
    const char* arguments;
    const char* message;
  };
  // The "nope" rows fix the order of checks: an empty patch list or a content of null is reported
  // before the missing document, which shows only once the arguments pass. The eight skipped
  // patches together make an error, not a success with a skipped count of 8. The id " summary " is
  // refused by updateSection and quoted with its spaces, whereas replaceResumeText trims it.
  const std::vector<Case> cases = {
      {id, "updatesection", "{}", "unsupported desktop resume tool: updatesection"},
      {id, "replaceResumeText", R"({"patches":"x"})",
       "invalid arguments for replaceResumeText: invalid type: string \"x\", expected a "
       "sequence"},
      {"nope", "replaceResumeText", R"({"patches":[]})",
       "replaceResumeText requires at least one patch"},
      {"nope", "replaceResumeText",
       R"({"patches":[{"sectionId":"summary","originalText":"I","replacementText":"We"}]})",
       "document not found for text replacement: nope"},
      // Skipped: text absent, blank replacement, blank id or text, a member name, a number,
      // a section whose content is not an object, an unknown section.
      {id, "replaceResumeText",
       R"({"patches":[{"sectionId":"summary","originalText":"absent","replacementText":"y"},)"
       R"({"sectionId":"summary","originalText":"build","replacementText":" \u3000 "},)"
       R"({"sectionId":"  ","originalText":"build","replacementText":"y"},)"
       R"({"sectionId":"summary","originalText":"  ","replacementText":"y"},)"
       R"({"sectionId":"summary","originalText":"headline","replacementText":"y"},)"
       R"({"sectionId":"work","originalText":"2020","replacementText":"2021"},)"
       R"({"sectionId":"list","originalText":"1","replacementText":"3"},)"
       R"({"sectionId":"other","originalText":"build","replacementText":"y"}]})",
       "replaceResumeText did not find any originalText to replace"},
      {id, "updateSection", R"({"sectionId":"summary"})",
       "invalid arguments for updateSection: missing field `content`"},
      {"nope", "updateSection", R"({"sectionId":"summary","content":null})",
       "updateSection.content must be a JSON object"},
      {id, "updateSection", R"({"sectionId":"summary","content":[{"text":"x"}]})",
       "updateSection.content must be a JSON object"},
      {"nope", "updateSection", R"({"sectionId":"summary","content":{}})",
       "document not found for tool execution: nope"},
      {id, "updateSection", R"({"sectionId":" summary ","content":{"text":"x"}})",
       "section not found:  summary "},
      {id, "updateResumeMetadata", R"({"sectionId":"x"})",
       "updateResumeMetadata requires at least one field to update"},
      {"nope", "updateResumeMetadata",
       R"({"title":null,"template":null,"language":null,"targetJobTitle":null,)"
       R"("targetCompany":null})",
       "updateResumeMetadata requires at least one field to update"},
      {id, "updateResumeMetadata", R"({"title":5})",
       "invalid arguments for updateResumeMetadata: invalid type: integer `5`, expected a "
       "string"},
      {"nope", "updateResumeMetadata", R"({"title":"x"})", "document not found: nope"},
  };
  // Both snapshots are taken once, before the loop, and compared after it. A case that wrote
  // something is caught, though the failure does not tell which case it was.
  const std::vector<std::string> before = section_rows();
  const std::string document_before = document_row(id);
  for (const Case& c : cases) {
    auto result = run(c.document, c.tool, c.arguments);
    // The test stops on an unexpected success, since there would be no error to read on the next
    // line; the message shows what the tool returned instead.
    ASSERT_FALSE(result) << c.arguments << " gave " << qv::write_compact_json(*result);
    EXPECT_EQ(result.error(), c.message) << c.arguments;
  }
  EXPECT_EQ(section_rows(), before);
  EXPECT_EQ(document_row(id), document_before);
}

TEST_F(ResumeToolTest, EditsLandWhereAimedAndNothingElseIsRewritten) {
  struct Case {
    const char* tool;
    const char* arguments;
    // An empty string equals no section id, so for a metadata change the loop below compares all
    // sections with their old rows and never reads stored_content, which is null there.
    const char* target;  // the section changed, or "" for a metadata change
    const char* stored_content;
    const char* result;  // with {id} for the document id
  };
  const std::vector<Case> cases = {
      // Trimmed id and text, replacement as sent, first string in member order ("headline").
      {"replaceResumeText",
       R"({"patches":[{"sectionId":" summary ","originalText":"  I build ","replacementText":)"
       R"(" We design ","reason":"tone"}]})",
       "summary",
       R"({"headline":" We design  things","text":"I build reliable systems. I build tools."})",
       R"({"appliedCount":1,"documentId":"{id}","patches":[{"originalText":"I build",)"
       R"("reason":"tone","replacementText":" We design ","sectionId":"summary",)"
       R"("sectionType":"summary","title":"Summary"}],"skippedCount":0,"success":true})"},
      // Only the first occurrence in one string; a later patch sees the earlier one's change.
      {"replaceResumeText",
       R"({"patches":[{"sectionId":"summary","originalText":"build r","replacementText":"run r"},)"
       R"({"sectionId":"summary","originalText":"run reliable systems. I build",)"
       R"("replacementText":"ship"}]})",
       "summary", R"({"headline":"I build things","text":"I ship tools."})",
       R"({"appliedCount":2,"documentId":"{id}","patches":[{"originalText":"build r",)"
       R"("reason":null,"replacementText":"run r","sectionId":"summary","sectionType":)"
       R"("summary","title":"Summary"},{"originalText":"run reliable systems. I build",)"
       R"("reason":null,"replacementText":"ship","sectionId":"summary","sectionType":)"
       R"("summary","title":"Summary"}],"skippedCount":0,"success":true})"},
      // Arrays in element order: the first item's description, not the second's.
      {"replaceResumeText",
       R"({"patches":[{"sectionId":"work","originalText":"Led","replacementText":"Ran"}]})", "work",
       R"({"items":[{"description":"Ran team","highlights":["Led migration"],"year":2020},)"
       R"({"description":"Led again"}],"layout":{"columns":2,"tags":["a","b"]}})",
       R"({"appliedCount":1,"documentId":"{id}","patches":[{"originalText":"Led","reason":)"
       R"(null,"replacementText":"Ran","sectionId":"work","sectionType":"work_experience",)"
       R"("title":"Work"}],"skippedCount":0,"success":true})"},
      // An emptied array replaces whole, other members stay; the title is stored trimmed.
      {"updateSection", R"({"sectionId":"work","content":{"items":[]},"title":"  Jobs  "})", "work",
       R"({"items":[],"layout":{"columns":2,"tags":["a","b"]}})",
       R"({"documentId":"{id}","sectionId":"work","sectionType":"work_experience",)"
       R"("success":true,"title":"Jobs"})"},
      // Nested objects merge member by member, arrays inside replace whole, null replaces;
      // a blank title keeps the stored one.
      {"updateSection",
       R"({"sectionId":"work","title":" ","content":{"layout":{"tags":["c"],"style":null}}})",
       "work",
       R"({"items":[{"description":"Led team","highlights":["Led migration"],"year":2020},)"
       R"({"description":"Led again"}],"layout":{"columns":2,"style":null,"tags":["c"]}})",
       R"({"documentId":"{id}","sectionId":"work","sectionType":"work_experience",)"
       R"("success":true,"title":"Work"})"},
      // Stored content that is not JSON counts as empty: the content sent is the result.
      {"updateSection", R"({"sectionId":"raw","content":{"text":"new"}})", "raw",
       R"({"text":"new"})",
       R"({"documentId":"{id}","sectionId":"raw","sectionType":"custom","success":true,)"
       R"("title":"Raw"})"},
      {"updateResumeMetadata", R"({"targetCompany":"Acme","title":null})", "", nullptr,
       R"({"documentId":"{id}","language":"en","success":true,"targetCompany":"Acme",)"
       R"("targetJobTitle":"Engineer","template":"classic","title":"CV"})"},
      {"updateResumeMetadata", R"({"title":""})", "", nullptr,
       R"({"documentId":"{id}","language":"en","success":true,"targetCompany":null,)"
       R"("targetJobTitle":"Engineer","template":"classic","title":""})"},
  };
  for (const Case& c : cases) {
    // Each case starts from a newly stored document, so the expected content never depends on the
    // case before.
    const std::string id = stored_document();
    const std::vector<std::string> before = section_rows();

    auto result = run(id, c.tool, c.arguments);
    ASSERT_TRUE(result) << c.arguments << ": " << result.error();
    std::string expected = c.result;
    // The 4 is the length of "{id}", and only the first one is replaced. Each expected result must
    // contain it: without it, find returns npos and replace throws.
    expected.replace(expected.find("{id}"), 4, id);
    EXPECT_EQ(qv::write_compact_json(*result), expected);

    for (std::size_t i = 0; i < std::size(kSections); ++i) {
      const std::string section = kSections[i].id;
      // One side is a std::string, so this compares characters and not pointers.
      if (section != c.target) {
        EXPECT_EQ(section_row(section), before[i]) << c.arguments;
        continue;
      }
      EXPECT_EQ(content(section), c.stored_content) << c.arguments;
      // SQLite yields 1 for a true comparison, so the query returns the created time and whether
      // the update time has grown. For "work", with i = 1, the expected text is "101 1": created
      // as before, updated after 201.
      const std::string times = "SELECT created_at_epoch_ms || ' ' || (updated_at_epoch_ms > " +
                                std::to_string(200 + i) + ") FROM document_sections WHERE id = '" +
                                section + "'";
      EXPECT_EQ(stored(times), std::to_string(100 + i) + " 1") << c.arguments;
    }
    // Checked for every case: an edit of a single section must move the document's own time too,
    // just as a metadata change does.
    EXPECT_GT(number("SELECT updated_at_epoch_ms FROM documents WHERE id = '" + id + "'"), 300);
    // The next pass stores the same four section ids again and the helpers look them up by id
    // alone, so the old sections have to be gone with their document by then.
    run_sql("DELETE FROM documents");
  }
}

TEST_F(ResumeToolTest, ThreePatchesOneAppliedGiveOneSaveAndTouchOnlyTheirSection) {
  const std::string id = stored_document();
  const std::vector<std::string> before = section_rows();

  // The second patch fails on its text and the third on its section. Neither spoils the call: one
  // applied patch is enough for success, and the others are only counted.
  auto result =
      run(id, "replaceResumeText",
          R"({"patches":[{"sectionId":"summary","originalText":"tools","replacementText":"apps"},)"
          R"({"sectionId":"summary","originalText":"not there","replacementText":"x"},)"
          R"({"sectionId":"missing","originalText":"tools","replacementText":"x"}]})");
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ((*result)["appliedCount"], 1);
  EXPECT_EQ((*result)["skippedCount"], 2);
  // The result lists the applied patches alone; the skipped ones appear nowhere but in the count.
  ASSERT_EQ((*result)["patches"].size(), 1u);
  EXPECT_EQ((*result)["patches"][0]["originalText"], "tools");

  EXPECT_EQ(content("summary"),
            R"({"headline":"I build things","text":"I build reliable systems. I build apps."})");
  // The other sections keep their bytes, order and times, also content that is an array or
  // not JSON at all, which a whole-document rewrite would turn into {}.
  const std::vector<std::string> after = section_rows();
  // Starts at 1 because entry 0 is "summary", the section that was meant to change.
  for (std::size_t i = 1; i < std::size(kSections); ++i) EXPECT_EQ(after[i], before[i]);
  // The loop above would also pass if a row were missing both before and after, as both reads
  // would give "". Comparing with the literal bytes rules that out.
  EXPECT_EQ(content("list"), "[1, 2]");
  EXPECT_EQ(content("raw"), "not json {");
}

}  // namespace
