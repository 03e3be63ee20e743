/*
 * Checks how a staged predecessor database becomes workspace rows: which values are repaired, what
 * is dropped and counted, and what makes the whole read fail. Each test first writes a database at
 * the fixture's path with SQL and then calls read(), which returns the rows or an error and
 * reports repairs through the fixture's warnings. The resumes and resume_sections tables are
 * required, while the others may be absent.
 */
#include "importer/legacy_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support/file_tree.h"
#include "test_support/scoped_data_home.h"

namespace {

namespace fs = std::filesystem;
using qv::importer::ImportWarnings;
using qv::importer::LegacyImportRows;
using qv::test::run_sql_on;

// The inserts in this file give values without column names, so changing the order or number of
// columns here breaks them.
constexpr const char* kResumes =
    "CREATE TABLE resumes(id TEXT PRIMARY KEY, title TEXT, template TEXT, theme_config TEXT, "
    "language TEXT, target_job_title TEXT, target_company TEXT, share_token TEXT, is_public "
    "INTEGER, created_at INTEGER, updated_at INTEGER);";
// resume_id has no foreign key, which lets a test insert a section whose resume does not exist.
constexpr const char* kSections =
    "CREATE TABLE resume_sections(id TEXT PRIMARY KEY, resume_id TEXT, type TEXT, title TEXT, "
    "sort_order INTEGER, visible INTEGER, content TEXT, created_at INTEGER, updated_at INTEGER);";

// A predecessor database with every table the reader knows, in the predecessor's loose ways:
// seconds and milliseconds, blank texts, broken and non-object JSON, share data.
constexpr const char* kFullDatabase = R"sql(
  INSERT INTO resumes VALUES
    ('r-old', '  ', ' ', NULL, ' en ', ' Engineer ', '  ', ' tok ', 0, 1700000000, 1700000000),
    ('r-new', 'Newest', 'modern', '[1]', 'de', NULL, 'Acme', '   ', 1, 1700000000000, 1800000000000),
    ('r-mid', 'Mid', 'classic', '{"b":1,"a":2}', 'zh', NULL, NULL, NULL, 0, 5, 1750000000);
  INSERT INTO resume_sections VALUES
    ('s2', 'r-new', 'skills', ' ', 2, -1, '{"items":[]}', 1, 1),
    ('s1', 'r-old', '', '', 1, 0, '{"broken"', 1, 1);
  CREATE TABLE chat_sessions(id TEXT, resume_id TEXT, title TEXT, created_at INTEGER, updated_at INTEGER);
  INSERT INTO chat_sessions VALUES ('c1', 'r-new', ' ', 10, 10);
  CREATE TABLE chat_messages(id TEXT, session_id TEXT, role TEXT, content TEXT, metadata TEXT, created_at INTEGER);
  INSERT INTO chat_messages VALUES ('m2', 'c1', 'assistant', ' hi ', '[1,2]', 20), ('m1', 'c1', ' ', ' ', 'nope', 11);
  CREATE TABLE jd_analyses(id TEXT, resume_id TEXT, job_description TEXT, result TEXT, overall_score INTEGER, ats_score INTEGER, created_at INTEGER);
  INSERT INTO jd_analyses VALUES ('j1', 'r-mid', ' JD text ', NULL, 80, 70, 1);
  CREATE TABLE grammar_checks(id TEXT, resume_id TEXT, result TEXT, score INTEGER, issue_count INTEGER, created_at INTEGER);
  INSERT INTO grammar_checks VALUES ('g1', 'r-mid', '"ok"', 90, 3, 99999999999);
  CREATE TABLE resume_shares(id TEXT); INSERT INTO resume_shares VALUES ('x'), ('y');
  CREATE TABLE auth_accounts(id TEXT);
)sql";

struct LegacyReaderTest : testing::Test {
  qv::test::ScopedDataHome home;
  // Has no extension because staged copies are named after their source id.
  fs::path database = home.folder() / "staged" / "sqlite-primary";
  ImportWarnings warnings;

  // Reads whatever the test has written to the database path so far. Without a window state path,
  // the window state in the rows stays unset.
  qv::Result<LegacyImportRows> read(std::optional<fs::path> window_state = std::nullopt) {
    return qv::importer::read_staged_legacy_database({database, std::nullopt, window_state},
                                                     warnings);
  }
};

TEST_F(LegacyReaderTest, EveryTableBecomesWorkspaceRowsWithItsRepairsSaidInOrder) {
  run_sql_on(database, std::string(kResumes) + kSections + kFullDatabase);
  const fs::path window_state = home.folder() / "staged" / "window-state-primary";
  qv::test::write_file(window_state, R"({"width":1300,"height":900})");

  auto rows = read(window_state);

  ASSERT_TRUE(rows) << rows.error();
  ASSERT_EQ(rows->documents.size(), 3u);
  // Documents come newest first by update time, not in insertion order: r-new at 1800000000000 ms,
  // r-mid at 1750000000 s, r-old at 1700000000 s.
  EXPECT_EQ(rows->documents[0].id, "r-new");
  // The stored '[1]' is valid JSON but no object, so it is replaced, with a warning.
  EXPECT_EQ(rows->documents[0].theme_json, "{}");
  EXPECT_EQ(rows->documents[0].target_company, "Acme");
  EXPECT_EQ(rows->documents[1].id, "r-mid");
  // Stored as {"b":1,"a":2}; the JSON is parsed and written again, which sorts the keys.
  EXPECT_EQ(rows->documents[1].theme_json, R"({"a":2,"b":1})");
  // Small times are taken as seconds: 5 becomes 5000 ms.
  EXPECT_EQ(rows->documents[1].created_at_epoch_ms, 5000);
  const auto& old = rows->documents[2];
  // Blank texts fall back to fixed defaults, ' en ' and ' Engineer ' lose their spaces, and a
  // blank optional field such as the company becomes unset instead of empty.
  EXPECT_EQ(old.title, "未命名简历");
  EXPECT_EQ(old.template_id, "classic");
  EXPECT_EQ(old.language, "en");
  EXPECT_EQ(old.target_job_title, "Engineer");
  EXPECT_EQ(old.target_company, std::nullopt);
  EXPECT_EQ(old.created_at_epoch_ms, 1'700'000'000'000);

  ASSERT_EQ(rows->sections.size(), 2u);
  // s1 was inserted after s2 but has the lower sort_order, 1 against 2.
  EXPECT_EQ(rows->sections[0].id, "s1");
  EXPECT_EQ(rows->sections[0].section_type, "custom");
  // A blank title takes the section's type. For s1 the type is blank as well and becomes custom
  // first, so the title is custom too; s2 gets skills.
  EXPECT_EQ(rows->sections[0].title, "custom");
  EXPECT_FALSE(rows->sections[0].visible);
  EXPECT_EQ(rows->sections[1].title, "skills");
  // The stored value is -1, so a value other than 1 can also mean visible.
  EXPECT_TRUE(rows->sections[1].visible);

  ASSERT_EQ(rows->chat_sessions.size(), 1u);
  EXPECT_EQ(rows->chat_sessions[0].title, "新对话");
  ASSERT_EQ(rows->chat_messages.size(), 2u);
  EXPECT_EQ(rows->chat_messages[0].id, "m1");
  EXPECT_EQ(rows->chat_messages[0].role, "user");
  EXPECT_EQ(rows->chat_messages[0].content, "");
  EXPECT_EQ(rows->chat_messages[0].metadata_json, "{}");
  // Unlike a theme, message metadata need not be an object, so the array is kept as it is.
  EXPECT_EQ(rows->chat_messages[1].metadata_json, "[1,2]");

  ASSERT_EQ(rows->analysis_records.size(), 2u);
  const auto& jd = rows->analysis_records[0];
  EXPECT_EQ(jd.analysis_type, "jd");
  // Job description, ATS score and result are packed into one payload. The description keeps its
  // outer spaces, and the NULL result becomes an empty object.
  EXPECT_EQ(jd.payload_json, R"({"atsScore":70,"jobDescription":" JD text ","result":{}})");
  EXPECT_EQ(jd.score, 80);
  EXPECT_EQ(jd.issue_count, std::nullopt);
  const auto& grammar = rows->analysis_records[1];
  EXPECT_EQ(grammar.payload_json, R"("ok")");
  EXPECT_EQ(grammar.issue_count, 3);
  // 99999999999 still counts as seconds and is multiplied by 1000, whereas the thirteen-digit
  // times of r-new are already milliseconds.
  EXPECT_EQ(grammar.created_at_epoch_ms, 99'999'999'999'000);

  ASSERT_EQ(rows->dropped_counts.size(), 2u);
  EXPECT_EQ(rows->dropped_counts[0].entity, "resume_shares");
  EXPECT_EQ(rows->dropped_counts[0].count, 2u);
  // The second table exists but is empty; it is still listed, with a count of zero.
  EXPECT_EQ(rows->dropped_counts[1].count, 0u);
  // The file has only width and height; the missing x and y are written as null.
  EXPECT_EQ(rows->window_state_json, R"({"height":900,"width":1300,"x":null,"y":null})");
  EXPECT_EQ(rows->window_state_source_path, window_state);

  ASSERT_EQ(warnings.size(), 4u);
  // Two rows count: r-old has a share token, and r-new is marked public although its token is
  // blank. r-mid has neither.
  EXPECT_EQ(warnings[0],
            "dropped legacy web share fields from 2 resume row(s) while building desktop documents.");
  EXPECT_EQ(warnings[1], "resume theme_config was not a JSON object and was replaced with an empty object.");
  // This comes from '{"broken"' in s1, the next one from 'nope' in m1. NULL values in JSON columns
  // are replaced without a warning, so the total stays at four.
  EXPECT_TRUE(warnings[2].starts_with("resume section content could not be parsed as JSON"));
  EXPECT_TRUE(warnings[3].starts_with("chat message metadata could not be parsed as JSON"));
}

TEST_F(LegacyReaderTest, WhatCannotBeRepairedFailsTheWholeRead) {
  struct Case {
    std::string sql;
    std::string message;
  };
  // Each message is only a prefix, which leaves room for SQLite's own wording after the colon. The
  // 1.5 stays a real number even in an INTEGER column, since it has no exact integer form, and so
  // fails as a time. The chat message fails without any chat_sessions table, and the last case
  // fails on its NULL overall score.
  const Case cases[] = {
      {kResumes, "required legacy table is missing: resume_sections"},
      {"CREATE TABLE resumes(id TEXT, title TEXT, template TEXT, created_at INTEGER, updated_at "
       "INTEGER);" + std::string(kSections),
       "legacy table resumes is missing required column(s): theme_config, language"},
      {std::string(kResumes) + kSections +
           "INSERT INTO resumes VALUES ('r', 't', 'x', NULL, 'en', NULL, NULL, NULL, 0, 1.5, 1);",
       "failed to collect legacy resumes: "},
      {std::string(kResumes) + kSections +
           "INSERT INTO resume_sections VALUES ('s', 'gone', 'x', 'x', 1, 1, NULL, 1, 1);",
       "legacy section s references missing resume gone"},
      {std::string(kResumes) + kSections +
           "CREATE TABLE chat_messages(id TEXT, session_id TEXT, role TEXT, content TEXT, "
           "metadata TEXT, created_at INTEGER); INSERT INTO chat_messages VALUES ('m', 'c', 'u', "
           "'x', NULL, 1);",
       "legacy chat message m references missing session c"},
      {std::string(kResumes) + kSections +
           "CREATE TABLE jd_analyses(id TEXT, resume_id TEXT, job_description TEXT, result TEXT, "
           "overall_score INTEGER, ats_score INTEGER, created_at INTEGER);"
           "INSERT INTO resumes VALUES ('r', 't', 'x', NULL, 'en', NULL, NULL, NULL, 0, 1, 1);"
           "INSERT INTO jd_analyses VALUES ('j', 'r', 'jd', NULL, NULL, 1, 1);",
       "failed to collect legacy JD analyses: "},
  };
  for (const Case& c : cases) {
    // Each case needs a new database, because its CREATE TABLE statements would fail on the tables
    // of the case before.
    fs::remove_all(database.parent_path());
    run_sql_on(database, c.sql);
    auto rows = read();
    ASSERT_FALSE(rows) << c.message;
    EXPECT_TRUE(rows.error().starts_with(c.message)) << rows.error();
  }
}

TEST_F(LegacyReaderTest, OnlyTheRequiredTablesAreNeededAndTheCopyIsNeverWritten) {
  // This resumes table also lacks the target and share token columns, so these are optional and
  // read as unset.
  run_sql_on(database,
             "CREATE TABLE resumes(id TEXT, title TEXT, template TEXT, theme_config TEXT, language "
             "TEXT, is_public INTEGER, created_at INTEGER, updated_at INTEGER);" +
                 std::string(kSections) +
                 "INSERT INTO resumes VALUES ('r', 'T', 'x', '{}', 'en', 0, 1, 1);"
                 "INSERT INTO resume_sections VALUES ('s', 'r', 'summary', 'S', 0, 1, '{}', 1, 1);");
  const std::string before = qv::test::read_file(database);

  auto rows = read();

  ASSERT_TRUE(rows) << rows.error();
  EXPECT_EQ(rows->documents.size(), 1u);
  EXPECT_EQ(rows->documents[0].target_job_title, std::nullopt);
  EXPECT_TRUE(rows->chat_sessions.empty());
  EXPECT_TRUE(rows->analysis_records.empty());
  EXPECT_EQ(rows->window_state_json, std::nullopt);
  // Absent optional tables and columns are no repair and give no warning.
  EXPECT_TRUE(warnings.empty());
  // Compares the bytes of the file, so even a write that left the rows alone would be noticed.
  EXPECT_EQ(qv::test::read_file(database), before);
}

}  // namespace
