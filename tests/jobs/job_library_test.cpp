// The postings library, the posting text and parsed reading, and the guarded match writers,
// called through the real dispatcher against one temporary workspace.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "jobs/job_records.h"
#include "support/json_reader.h"
#include "test_support/command_workspace.h"

namespace {

using qv::JsonValue;
using qv::Result;

JsonValue posting(const std::string& id, const std::string& title = "Title") {
  return {{"id", id}, {"title", title}, {"source", "web"}};
}

// Both overloads build the argument object the command expects. The second pushes its items into
// an explicit array, so that even an empty or one-item list stays a JSON array.
JsonValue save_postings(const JsonValue& items) { return {{"input", {{"items", items}}}}; }
JsonValue save_postings(std::initializer_list<JsonValue> items) {
  JsonValue array = JsonValue::array();
  for (const JsonValue& item : items) array.push_back(item);
  return save_postings(array);
}
JsonValue ids(std::initializer_list<const char*> list) {
  JsonValue array = JsonValue::array();
  for (const char* id : list) array.push_back(id);
  return {{"input", {{"ids", array}}}};
}

JsonValue library(const JsonValue& filter) { return {{"input", filter}}; }

// Goes through the parser first, so duplicate keys are settled there and the writer only sees what
// is left. Callers pass valid JSON.
std::string canonical(const char* text) {
  auto value = qv::parse_json_text(text);
  EXPECT_TRUE(value.has_value()) << text;
  return qv::jobs::canonical_json_text(*value);
}

using JobLibrary = qv::test::CommandWorkspace;

// 2.0 and 3.0 must not shrink to 2 and 3, since stored readings are compared by this text.
// 18446744073709551615 is the largest unsigned 64-bit number and would lose digits as a double.
// The control character stays escaped, while the slash and é are written as they are.
TEST(JobRecords, CanonicalTextSortsEveryDepthKeepsFloatsAndTheLastDuplicate) {
  EXPECT_EQ(canonical(R"({"b":1,"a":{"d":2.0,"c":"x"}})"), R"({"a":{"c":"x","d":2.0},"b":1})");
  EXPECT_EQ(canonical(R"({"k":1,"k":2})"), R"({"k":2})");
  EXPECT_EQ(canonical(R"([3, 3.0, -0.5, 18446744073709551615, "a/\u0001é"])"),
            "[3,3.0,-0.5,18446744073709551615,\"a/\\u0001é\"]");
}

TEST_F(JobLibrary, SaveCountsOnlyItemsWithAnIdAndTheLimitsBoundThePage) {
  JsonValue items = JsonValue::array();
  for (int i = 0; i < 250; ++i) items.push_back(posting("job-" + std::to_string(i)));
  // Three items that cannot be stored: one without an id, one whose id is blank after trimming,
  // and one that is no object. They are passed over without failing the batch, so 253 items give a
  // count of 250.
  items.push_back({{"title", "no id"}});
  items.push_back({{"id", "   "}});
  items.push_back("not an object");
  EXPECT_EQ(call_ok("jobs_save_postings", save_postings(items)), 250);
  // The whole batch shares a single creation time.
  EXPECT_EQ(count("SELECT COUNT(DISTINCT created_at_epoch_ms) FROM jobs"), 1);

  // Without a limit the page holds 100 items, and a given limit is kept between 1 and 500. With
  // 250 postings stored, the limit of 1000 therefore returns all 250.
  const std::pair<JsonValue, std::size_t> limits[] = {{JsonValue::object(), 100},
                                                      {{{"limit", 0}}, 1},
                                                      {{{"limit", 1000}}, 500},
                                                      {{{"limit", 7}}, 7}};
  for (const auto& [filter, expected] : limits) {
    const JsonValue page = call_ok("jobs_list_library", library(filter));
    EXPECT_EQ(page["items"].size(), std::min<std::size_t>(expected, 250)) << filter;
    EXPECT_EQ(page["total"], 250);
  }
  // The total counts the whole library, not the matches, so it stays at 250 beside an empty page.
  const JsonValue empty = call_ok("jobs_list_library", library({{"keyword", "nothing like it"}}));
  EXPECT_TRUE(empty["items"].empty());
  EXPECT_EQ(empty["total"], 250);
}

TEST_F(JobLibrary, SaveTrimsRefreshesListMetadataOnlyAndKeepsTheRest) {
  JsonValue first = {
      {"id", " a "},           {"title", " T "},   {"company", "C"}, {"source", "ncss"},
      {"sourceLabel", "官方"}, {"official", true}, {"tags", {"x"}},  {"z", 1.0}};
  // For "b" the official field is the number 1, which is not taken for true; the check further
  // down reads it back as false.
  call_ok("jobs_save_postings", save_postings({first, {{"id", "b"}, {"official", 1}}}));
  // Body and reading are put in directly to see whether a second save keeps them. Setting both
  // times to 1 makes "a" the newer row once it is saved again, which is why it leads the list
  // below.
  execute("UPDATE jobs SET raw_text = 'body', parsed_json = '{}', updated_at_epoch_ms = 1");
  call_ok("jobs_save_postings",
          save_postings({{{"id", "a"}, {"title", "New"}, {"source", "web"}, {"official", false}}}));

  const JsonValue a = call_ok("jobs_get_job", {{"jobId", "a"}});
  EXPECT_EQ(a["title"], "New");
  // The second item has no company, and the old value is emptied rather than kept. Source, label
  // and the official flag do keep their first values.
  EXPECT_EQ(a["company"], "");
  EXPECT_EQ(a["source"], "ncss");
  EXPECT_EQ(a["sourceLabel"], "官方");
  EXPECT_EQ(a["official"], true);
  EXPECT_EQ(a["rawText"], "body");
  // The stored posting is replaced as a whole by the new item, so it says "web" and false while
  // the columns beside it still say "ncss" and true.
  EXPECT_EQ(a["posting"],
            JsonValue({{"id", "a"}, {"official", false}, {"source", "web"}, {"title", "New"}}));
  EXPECT_EQ(call_ok("jobs_get_job", {{"jobId", "b"}})["official"], false);
  EXPECT_EQ(call_ok("jobs_list_library", library(JsonValue::object()))["items"][0]["id"], "a");
  // Ids are trimmed when saved but not when looked up, so " a" finds nothing although "a" exists.
  EXPECT_TRUE(call_ok("jobs_get_job", {{"jobId", " a"}}).is_null());
}

// A batch is one write: the third item failing leaves none of the five stored.
TEST_F(JobLibrary, SaveOfABatchIsAllOrNothing) {
  execute(
      "CREATE TRIGGER refuse_c BEFORE INSERT ON jobs WHEN NEW.id = 'c' "
      "BEGIN SELECT RAISE(ABORT, 'refused c'); END");
  const std::string message = call_error(
      "jobs_save_postings",
      save_postings({posting("a"), posting("b"), posting("c"), posting("d"), posting("e")}));
  // The command's own prefix is followed by the database's message, here the text raised by the
  // trigger.
  EXPECT_EQ(message, "保存岗位失败：refused c");
  EXPECT_EQ(count("SELECT COUNT(*) FROM jobs"), 0);
}

TEST_F(JobLibrary, FiltersUseTheDatabasesOwnLikeTrimAndLength) {
  call_ok("jobs_save_postings",
          save_postings({{{"id", "abc"}, {"title", "abc engineer"}, {"city", "北京市"}},
                         {{"id", "umlaut"}, {"title", "Änderung"}},
                         {{"id", "t119"}, {"title", "x"}, {"source", "web"}},
                         {{"id", "t120"}, {"title", "y"}},
                         {{"id", "none"}, {"title", "z"}}}));
  // Spaces around are not counted by "thin"; an inner line feed is.
  execute(
      "UPDATE jobs SET raw_text = '  ' || substr(printf('%.119c', 'x'), 1, 118) || char(10) "
      "|| '  ' WHERE id = 't119'");
  // Exactly 120 characters, which is 360 bytes in UTF-8: length is counted in characters, and 120
  // is no longer thin. The row before it has 118 letters and a line feed, 119 after trimming; with
  // its four outer spaces it would come to 123 and escape the filter.
  execute("UPDATE jobs SET raw_text = printf('%.120c', '字') WHERE id = 't120'");
  // The JSON text null is not an SQL NULL, so this row counts as parsed.
  execute("UPDATE jobs SET parsed_json = 'null' WHERE id = 'umlaut'");

  // Collects into a set, so the order of the page plays no part. Five rows fit well within the
  // default limit of 100.
  auto listed = [&](const JsonValue& filter) {
    std::set<std::string> found;
    const JsonValue page = call_ok("jobs_list_library", library(filter));
    for (const auto& item : page["items"]) {
      found.insert(item["id"].get<std::string>());
    }
    return found;
  };
  using Ids = std::set<std::string>;
  EXPECT_EQ(listed({{"body", "thin"}}), Ids({"t119"}));
  // The filter value is trimmed, ideographic space included, but its case matters: "Thin" in the
  // next check is an unknown value, which filters nothing and returns all five rows.
  EXPECT_EQ(listed({{"body", " thin\u3000"}}), Ids({"t119"}));
  EXPECT_EQ(listed({{"body", "Thin"}}).size(), 5u);
  EXPECT_EQ(listed({{"body", "hasBody"}}), Ids({"t119", "t120"}));
  EXPECT_EQ(listed({{"body", "empty"}}), Ids({"abc", "umlaut", "none"}));
  EXPECT_EQ(listed({{"body", "parsed"}}), Ids({"umlaut"}));
  EXPECT_EQ(listed({{"body", "unparsed"}}).size(), 4u);
  // The keyword goes into LIKE with its wildcards active, so the underscore stands for the b. LIKE
  // ignores case for ASCII letters only, which is why "ABC" matches and "änderung" does not.
  EXPECT_EQ(listed({{"keyword", "a_c"}}), Ids({"abc"}));
  EXPECT_EQ(listed({{"keyword", "ABC"}}), Ids({"abc"}));
  EXPECT_TRUE(listed({{"keyword", "änderung"}}).empty());
  // A keyword matches part of the city, while the city filter in the next check wants the whole
  // value, 北京市.
  EXPECT_EQ(listed({{"keyword", "北京"}}), Ids({"abc"}));
  EXPECT_TRUE(listed({{"city", "北京"}}).empty());
  EXPECT_EQ(listed({{"source", "web"}}), Ids({"t119"}));
}

TEST_F(JobLibrary, DamagedJsonColumnsFallBackAndWrongTypesFailTheRead) {
  call_ok("jobs_save_postings", save_postings({posting("a"), posting("b"), posting("c")}));
  // Three kinds of damage: blank or empty text, words that are not JSON, and an object behind a
  // no-break space, which JSON does not accept as white space.
  execute(
      "UPDATE jobs SET posting_json = '   ', parsed_json = '', official = 2 WHERE id = 'a';"
      "UPDATE jobs SET posting_json = 'word', parsed_json = 'nope' WHERE id = 'b';"
      "UPDATE jobs SET posting_json = '[1,2]', parsed_json = '\u00a0{}' WHERE id = 'c'");
  const JsonValue a = call_ok("jobs_get_job", {{"jobId", "a"}});
  EXPECT_EQ(a["posting"], JsonValue::object());
  EXPECT_TRUE(a["parsed"].is_null());
  // A stored 2 reads as true, as any number other than zero would in SQL.
  EXPECT_EQ(a["official"], true);
  EXPECT_EQ(call_ok("jobs_get_job", {{"jobId", "b"}})["posting"], JsonValue::object());
  const JsonValue c = call_ok("jobs_get_job", {{"jobId", "c"}});
  // Valid JSON is returned as it stands even when it is no object; the fallback to {} is for text
  // that does not parse.
  EXPECT_EQ(c["posting"], JsonValue::array({1, 2}));
  EXPECT_TRUE(c["parsed"].is_null());

  // Text in a numeric column is no damaged JSON and has no fallback. One such row fails the whole
  // list, not just the read of that posting.
  execute("UPDATE jobs SET official = 'yes' WHERE id = 'b'");
  EXPECT_TRUE(call_error("jobs_list_library", library(JsonValue::object()))
                  .starts_with("读取岗位库失败："));
  EXPECT_TRUE(call_error("jobs_get_job", {{"jobId", "b"}}).starts_with("读取岗位失败："));
}

TEST_F(JobLibrary, DeletingCountsEachPostingOnceAndRollsBackTogether) {
  call_ok("jobs_save_postings", save_postings({posting("a"), posting("b"), posting("c")}));
  EXPECT_EQ(call_ok("jobs_delete_job", {{"jobId", "a"}}), true);
  EXPECT_EQ(call_ok("jobs_delete_job", {{"jobId", "a"}}), false);
  // The repeated id is counted once and the unknown one not at all, so three ids give 1.
  EXPECT_EQ(call_ok("jobs_delete_jobs", ids({"b", "b", "missing"})), 1);
  EXPECT_EQ(call_ok("jobs_delete_jobs", ids({})), 0);

  execute(
      "CREATE TRIGGER keep_c BEFORE DELETE ON jobs WHEN OLD.id = 'c' "
      "BEGIN SELECT RAISE(ABORT, 'kept'); END");
  call_ok("jobs_save_postings", save_postings({posting("d")}));
  // "d" stands before "c" and could be deleted on its own, so finding both rows afterwards shows
  // that the refusal of "c" undid the whole call.
  EXPECT_EQ(call_error("jobs_delete_jobs", ids({"d", "c"})), "删除岗位失败：kept");
  EXPECT_EQ(count("SELECT COUNT(*) FROM jobs WHERE id IN ('c', 'd')"), 2);
}

struct JobTextAndMatches : qv::test::CommandWorkspace {
  // Each field serves a check: the blank title must not replace a stored one, the padded company
  // must be trimmed for the column, and 2.0 must stay distinct from 2.
  const JsonValue parsed = {{"title", "  "}, {"company", " Acme "}, {"score", 2.0}};

  // The two documents act as resumes, since a match is only stored for a resume that exists there.
  void SetUp() override {
    execute(
        "INSERT INTO documents (id, title, template, language, created_at_epoch_ms, "
        "updated_at_epoch_ms) VALUES ('r1', 'R', 't', 'zh', 1, 1), ('r2', 'R', 't', 'zh', 1, 1)");
    call_ok("jobs_save_postings", save_postings({posting("j")}));
  }
  // A null expectation leaves the key out and so means an unguarded save. An empty string is sent
  // along and is a real expectation that the stored text is empty.
  Result<std::string> save_text(const std::string& text, const JsonValue& expected = nullptr) {
    JsonValue input = {{"jobId", "j"}, {"rawText", text}};
    if (!expected.is_null()) input["expectedRawText"] = expected;
    return call("jobs_save_raw_text", {{"input", input}});
  }
  Result<std::string> save_parsed(const std::string& text, const JsonValue& value) {
    return call("jobs_save_parsed",
                {{"input", {{"jobId", "j"}, {"rawText", text}, {"parsed", value}}}});
  }
  // A null for expected is sent as JSON null rather than left out, unlike in save_text, so a test
  // can claim that there is no reading.
  Result<std::string> save_match(const std::string& resume, const JsonValue& expected,
                                 std::int64_t score = 70) {
    return call("jobs_save_match", {{"input",
                                     {{"resumeId", resume},
                                      {"jobId", "j"},
                                      {"result", {{"r", 1}}},
                                      {"score", score},
                                      {"expectedParsed", expected}}}});
  }
  Result<std::string> save_tailored(const std::string& resume, const JsonValue& expected) {
    return call("jobs_save_tailored", {{"input",
                                        {{"resumeId", resume},
                                         {"jobId", "j"},
                                         {"tailored", {{"t", true}}},
                                         {"expectedParsed", expected}}}});
  }
};

TEST_F(JobTextAndMatches, RawTextCountsVisibleCharactersAndRefusesStaleExpectations) {
  // Seven characters are too few and eight are enough. The four outer spaces do not help, although
  // they bring this text to eleven.
  EXPECT_EQ(save_text("  一二三四五六七  ").error(), "公告正文太短，请粘贴岗位职责和任职要求。");
  EXPECT_EQ(save_text("一\u3000二\u3000三\u3000四\u3000五\u3000六\u3000七\u3000八").value(),
            "null");
  EXPECT_EQ(save_text("\u3000 岗位职责：负责开发 \n").value(), "null");
  EXPECT_EQ(call_ok("jobs_get_job", {{"jobId", "j"}})["rawText"], "岗位职责：负责开发");

  // A reading and a match are stored first, so that the steps below can show when a new text
  // discards them and when it does not.
  ASSERT_EQ(save_parsed("岗位职责：负责开发", parsed).value(), "null");
  ASSERT_TRUE(save_match("r1", parsed).has_value());
  // A fixed time of 5 works as a marker: a save that touches the row moves it to the current time.
  execute("UPDATE jobs SET updated_at_epoch_ms = 5");
  // The stored text again, with other white space and a stale expectation: nothing changes.
  EXPECT_EQ(save_text(" 岗位职责：负责开发\t", "old text").value(), "null");
  EXPECT_EQ(count("SELECT COUNT(*) FROM jobs WHERE updated_at_epoch_ms = 5 AND parsed_json IS "
                  "NOT NULL"),
            1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM job_matches"), 1);

  EXPECT_EQ(save_text("新的岗位职责与任职要求", "old text").error(),
            "公告正文已更新，请重新打开岗位后再试。");
  // The empty string fails here because a text is already stored; it is not read as "no
  // expectation".
  EXPECT_EQ(save_text("新的岗位职责与任职要求", "").error(),
            "公告正文已更新，请重新打开岗位后再试。");
  EXPECT_EQ(count("SELECT COUNT(*) FROM job_matches"), 1);

  // With the right expectation the text is replaced, and the reading and matches that were derived
  // from the old text go with it.
  EXPECT_EQ(save_text("新的岗位职责与任职要求", "岗位职责：负责开发").value(), "null");
  EXPECT_EQ(
      count("SELECT COUNT(*) FROM jobs WHERE parsed_json IS NULL AND updated_at_epoch_ms > 5"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM job_matches"), 0);
  EXPECT_EQ(save_match("r1", parsed).error(), "岗位解析已更新，请刷新岗位后重新匹配。");

  call_ok("jobs_delete_job", {{"jobId", "j"}});
  // A deleted posting has its own message when text is saved, while saving a reading gives one
  // message for both a deleted posting and a changed text.
  EXPECT_EQ(save_text("新的岗位职责与任职要求之二").error(), "岗位不存在或已被删除。");
  EXPECT_EQ(save_parsed("", parsed).error(), "岗位已删除或公告正文已更新，请重新打开岗位后解析。");
}

TEST_F(JobTextAndMatches, ParsedIsStoredOnlyAgainstTheExactTextAndFillsNonEmptyMetadata) {
  ASSERT_TRUE(save_text("岗位职责与任职要求").has_value());
  // The trailing space alone is enough for a refusal: the text is compared exactly here, without
  // the trimming that save_text applies.
  EXPECT_EQ(save_parsed("岗位职责与任职要求 ", parsed).error(),
            "岗位已删除或公告正文已更新，请重新打开岗位后解析。");
  ASSERT_EQ(save_parsed("岗位职责与任职要求", parsed).value(), "null");
  const JsonValue job = call_ok("jobs_get_job", {{"jobId", "j"}});
  EXPECT_EQ(job["title"], "Title");
  EXPECT_EQ(job["company"], "Acme");
  // Trimming affects only the columns. The stored reading keeps its padding and the float, with
  // the keys sorted, and this is the text later expectations are held against.
  EXPECT_EQ(count("SELECT COUNT(*) FROM jobs WHERE parsed_json = "
                  "'{\"company\":\" Acme \",\"score\":2.0,\"title\":\"  \"}'"),
            1);
  // A reading that is no object is stored as well, and as it has no company to offer, the column
  // keeps "Acme".
  ASSERT_EQ(save_parsed("岗位职责与任职要求", JsonValue::array({"x"})).value(), "null");
  EXPECT_EQ(call_ok("jobs_get_job", {{"jobId", "j"}})["company"], "Acme");
}

TEST_F(JobTextAndMatches, MatchWritersStoreOnlyAgainstTheExactParsedReading) {
  // No reading is stored yet, and expecting null does not count as agreeing with that: a match
  // needs a real reading.
  EXPECT_EQ(save_match("r1", nullptr).error(), "岗位解析已更新，请刷新岗位后重新匹配。");
  ASSERT_TRUE(save_text("岗位职责与任职要求").has_value());
  ASSERT_TRUE(save_parsed("岗位职责与任职要求", parsed).has_value());

  JsonValue two = parsed;
  // Differs from the stored reading only in 2 against 2.0, which gives a different canonical text
  // and therefore a refusal.
  two["score"] = 2;
  EXPECT_EQ(save_match("r1", two).error(), "岗位解析已更新，请刷新岗位后重新匹配。");
  EXPECT_EQ(save_tailored("r1", two).error(), "岗位解析已更新，请刷新岗位后重新改写。");
  EXPECT_EQ(count("SELECT COUNT(*) FROM job_matches"), 0);

  // Tailoring first creates the row with the defaults; the match then fills its half.
  EXPECT_EQ(save_tailored("r1", parsed).value(), "null");
  // The same members in another order sort to the same canonical text, so this expectation is
  // accepted.
  JsonValue reordered = {{"score", 2.0}, {"company", " Acme "}, {"title", "  "}};
  const Result<std::string> first = save_match("r1", reordered, -5);
  ASSERT_TRUE(first.has_value()) << first.error();
  // The second save updates the row of the same resume and posting, so it returns the same id. The
  // scores -5 and 1000 are both accepted, and the last one reads back as 1000 without being cut to
  // a range.
  const Result<std::string> second = save_match("r1", parsed, 1000);
  EXPECT_EQ(*first, *second);
  EXPECT_EQ(qv::parse_json_text(*first)->get<std::string>().size(), 36u);
  const JsonValue match =
      call_ok("jobs_find_match", {{"input", {{"resumeId", "r1"}, {"jobId", "j"}}}});
  EXPECT_EQ(match["score"], 1000);
  EXPECT_EQ(match["result"], JsonValue({{"r", 1}}));
  EXPECT_EQ(match["tailored"], JsonValue({{"t", true}}));

  // The reading agrees, so the guard passes, and the failure comes from storing a match for a
  // resume that is not in documents.
  EXPECT_TRUE(save_match("nobody", parsed).error().starts_with("保存匹配记录失败："));
  ASSERT_TRUE(save_match("r2", parsed).has_value());
  // Each damaged column has its own fallback on reading: the negative time becomes 0, the tailored
  // part null and the result an empty object.
  execute(
      "UPDATE job_matches SET updated_at_epoch_ms = -5, tailored_json = 'bad', result_json = "
      "'bad' WHERE resume_id = 'r2'");
  const JsonValue listed = call_ok("jobs_list_matches", {{"input", {{"resumeId", "r2"}}}});
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0]["updatedAtEpochMs"], 0);
  EXPECT_TRUE(listed[0]["tailored"].is_null());
  EXPECT_EQ(listed[0]["result"], JsonValue::object());

  // A new reading makes old-reading saves stale while the row stays readable.
  ASSERT_TRUE(save_parsed("岗位职责与任职要求", {{"title", "v2"}}).has_value());
  EXPECT_EQ(save_match("r1", parsed).error(), "岗位解析已更新，请刷新岗位后重新匹配。");
  EXPECT_FALSE(
      call_ok("jobs_find_match", {{"input", {{"resumeId", "r1"}, {"jobId", "j"}}}}).is_null());

  // Removing a resume takes its matches along, and removing the posting afterwards takes the one
  // left for r2.
  execute("DELETE FROM documents WHERE id = 'r1'");
  EXPECT_EQ(count("SELECT COUNT(*) FROM job_matches WHERE resume_id = 'r1'"), 0);
  call_ok("jobs_delete_job", {{"jobId", "j"}});
  EXPECT_EQ(count("SELECT COUNT(*) FROM job_matches"), 0);
  EXPECT_TRUE(call_ok("jobs_list_matches", {{"input", {{"resumeId", "r2"}}}}).empty());
}

}  // namespace
