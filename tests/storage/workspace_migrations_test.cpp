/*
 * Checks the migrations that run when open_workspace_database meets an older database. A test
 * builds the old tables, fills in the rows of kSections, stamps a schema version, opens the file
 * through the program and reads the sections back by id. Three changes are watched: github items
 * lose their "language" key, two section types are renamed, and skills items become categories
 * with ids. The stored version decides which of them run, and running them again must not alter
 * rows that are already converted.
 */
#include <gtest/gtest.h>

#include <map>
#include <regex>

#include "storage/sqlite.h"
#include "storage/workspace_database.h"
#include "test_support/app_fixture.h"
#include "test_support/scoped_data_home.h"

namespace {

namespace fs = std::filesystem;

// The tables as an early version of the program made them: no profile_json, no origin.
constexpr const char* kOldSchema = R"sql(
  CREATE TABLE workspace_metadata (id INTEGER PRIMARY KEY CHECK (id = 1),
    workspace_id TEXT NOT NULL, schema_version INTEGER NOT NULL,
    created_at_epoch_ms INTEGER NOT NULL, updated_at_epoch_ms INTEGER NOT NULL,
    app_version TEXT NOT NULL);
  CREATE TABLE documents (id TEXT PRIMARY KEY, title TEXT NOT NULL, template TEXT NOT NULL,
    language TEXT NOT NULL, theme_json TEXT NOT NULL DEFAULT '{}',
    is_default INTEGER NOT NULL DEFAULT 0, target_job_title TEXT, target_company TEXT,
    created_at_epoch_ms INTEGER NOT NULL, updated_at_epoch_ms INTEGER NOT NULL);
  CREATE TABLE document_sections (id TEXT PRIMARY KEY, document_id TEXT NOT NULL,
    section_type TEXT NOT NULL, title TEXT NOT NULL, sort_order INTEGER NOT NULL DEFAULT 0,
    visible INTEGER NOT NULL DEFAULT 1, content_json TEXT NOT NULL DEFAULT '{}',
    created_at_epoch_ms INTEGER NOT NULL, updated_at_epoch_ms INTEGER NOT NULL,
    FOREIGN KEY (document_id) REFERENCES documents(id) ON DELETE CASCADE);
  INSERT INTO documents (id, title, template, language, created_at_epoch_ms, updated_at_epoch_ms)
    VALUES ('d1', 'Resume', 'classic', 'zh', 1, 1);
)sql";

struct Section {
  const char* id;
  const char* type;
  const char* content;
};

// Tests refer to entries by position, for example kSections[7] for s3, so inserting one in the
// middle shifts those checks. Ids must differ, as they are the primary key and the key of the map
// that is read back. g3 is JSON cut off half-way and s4 is no JSON at all.
const Section kSections[] = {
    {"g1", "github",
     R"({"items":[{"name":"a","language":"Rust"},{"Language":"x","name":"b"},"plain"],"title":"G"})"},
    {"g2", "github", R"({ "items": [ {"kind": "language"} ] })"},
    {"g3", "github", R"({"items":[{"language":)"},
    {"p1", "personalInfo", R"({})"},
    {"w1", "workExperience", R"({})"},
    {"s1", "skills", R"({"items":[{"name":"Go"}]})"},
    {"s2", "skills",
     R"({"categories":[{"id":"keep","name":"A"},{"id":"  ","name":"B"},{"id":5},"x"],"items":[{"name":"dropped"}]})"},
    {"s3", "skills", R"({ "items": [] })"},
    {"s4", "skills", R"(not json)"},
    {"s5", "skills", R"({"categories":[],"items":[{"n":1}]})"},
};

// The form of a random UUID: the third group starts with the version digit 4, and the fourth with
// one of 8, 9, a or b.
const std::string kUuid = "[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}";

// Owns its strings, because they are used after the statement and the connection they were read
// from are gone.
struct StoredSection {
  std::string type;
  std::string content;
};

struct MigrationTest : testing::Test {
  qv::test::AppFixture fixture;
  qv::test::FixtureHome home{fixture};
  qv::platform::AppHandle& app = fixture.app();

  fs::path database() const { return home.workspace_root() / "tessmire.db"; }

  // Writes the file through open_sqlite, so nothing is migrated yet. The version is stored as
  // given, which lets tests use 0, -1 or a number above 7.
  void build_old_database(int version) {
    // SQLite creates a missing file but not a missing folder.
    fs::create_directories(home.workspace_root());
    auto db =
        qv::storage::open_sqlite(database().native(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)
            .value();
    ASSERT_TRUE(qv::storage::execute_batch(db.get(), kOldSchema));
    // There is no column list, so the values have to follow the column order of workspace_metadata
    // in kOldSchema.
    ASSERT_TRUE(qv::storage::execute_batch(
        db.get(), "INSERT INTO workspace_metadata VALUES (1, 'old-id', " + std::to_string(version) +
                      ", 1, 1, '1.0.0')"));
    for (const Section& section : kSections) {
      // The contents are bound as parameters, so even the malformed ones are stored byte for byte.
      // Every row belongs to d1, the document that kOldSchema inserts.
      auto insert = qv::storage::prepare(
                        db.get(),
                        "INSERT INTO document_sections (id, document_id, section_type, title, "
                        "content_json, created_at_epoch_ms, updated_at_epoch_ms) "
                        "VALUES (?1, 'd1', ?2, 't', ?3, 1, 1)")
                        .value();
      ASSERT_TRUE(qv::storage::bind_text(insert.get(), 1, section.id));
      ASSERT_TRUE(qv::storage::bind_text(insert.get(), 2, section.type));
      ASSERT_TRUE(qv::storage::bind_text(insert.get(), 3, section.content));
      ASSERT_TRUE(qv::storage::run_to_completion(insert.get()));
    }
  }

  // The open is what runs the migrations. Rows are keyed by id, so their order does not matter. A
  // failed open is reported and gives an empty map, and the connection closes on return, before a
  // test opens the file itself.
  std::map<std::string, StoredSection> open_and_read() {
    auto opened = qv::storage::open_workspace_database(app);
    EXPECT_TRUE(opened) << opened.error();
    std::map<std::string, StoredSection> sections;
    if (!opened) return sections;
    auto rows = qv::storage::prepare(opened->get(),
                                     "SELECT id, section_type, content_json FROM document_sections")
                    .value();
    while (qv::storage::step(rows.get()).value()) {
      sections[qv::storage::column_text(rows.get(), 0).value()] = {
          qv::storage::column_text(rows.get(), 1).value(),
          qv::storage::column_text(rows.get(), 2).value()};
    }
    return sections;
  }

  // Opened without the create flag, so a missing file is an error and not a new empty database.
  // Only the version changes; the sections keep the form they have.
  void set_stored_version(int version) {
    auto db = qv::storage::open_sqlite(database().native(), SQLITE_OPEN_READWRITE).value();
    ASSERT_TRUE(qv::storage::execute_batch(
        db.get(), "UPDATE workspace_metadata SET schema_version = " + std::to_string(version)));
  }
};

TEST_F(MigrationTest, AVersion3DatabaseGetsEveryMigrationAndTheMissingColumns) {
  build_old_database(3);
  auto sections = open_and_read();

  // Only a key spelled exactly "language" goes from an item. "Language" stays, and so does the
  // entry that is a plain string.
  EXPECT_EQ(sections["g1"].content,
            R"({"items":[{"name":"a"},{"Language":"x","name":"b"},"plain"],"title":"G"})");
  EXPECT_EQ(sections["g2"].content, kSections[1].content);  // "language" only as a value
  // Content that cannot be parsed is kept as it is, and it does not make the open fail.
  EXPECT_EQ(sections["g3"].content, kSections[2].content);
  EXPECT_EQ(sections["p1"].type, "personal_info");
  EXPECT_EQ(sections["w1"].type, "work_experience");
  EXPECT_TRUE(std::regex_match(
      sections["s1"].content,
      std::regex(R"(\{"categories":\[\{"id":")" + kUuid + R"(","name":"Go"\}\]\})")))
      << sections["s1"].content;
  // The entries take different paths: the id "keep" stays, the blank id and the number 5 are
  // replaced by new ids, and the string "x" passes through. Since categories already has entries,
  // items is dropped without being merged in.
  EXPECT_TRUE(
      std::regex_match(sections["s2"].content,
                       std::regex(R"(\{"categories":\[\{"id":"keep","name":"A"\},\{"id":")" +
                                  kUuid + R"(","name":"B"\},\{"id":")" + kUuid + R"("\},"x"\]\})")))
      << sections["s2"].content;
  // There is no item to convert, so the text stays the same, down to its spaces.
  EXPECT_EQ(sections["s3"].content, kSections[7].content);
  EXPECT_EQ(sections["s4"].content, "not json");
  // An empty categories list does not count as converted, so the item still moves over and gets an
  // id.
  EXPECT_TRUE(std::regex_match(sections["s5"].content, std::regex(R"(\{"categories":\[\{"id":")" +
                                                                  kUuid + R"(","n":1\}\]\})")))
      << sections["s5"].content;

  auto db = qv::storage::open_sqlite(database().native(), SQLITE_OPEN_READWRITE).value();
  // The old table had no origin column, so the existing document gets "manual" when the column is
  // added.
  EXPECT_EQ(qv::storage::query_optional_text(db.get(), "SELECT origin FROM documents").value(),
            std::optional<std::string>("manual"));
  EXPECT_EQ(
      qv::storage::query_optional_text(db.get(), "SELECT profile_json FROM workspace_metadata")
          .value(),
      std::optional<std::string>("{}"));
  // An upgrade keeps the workspace's identity; a new id is not made for it.
  EXPECT_EQ(
      qv::storage::query_optional_text(db.get(), "SELECT workspace_id FROM workspace_metadata")
          .value(),
      std::optional<std::string>("old-id"));
  EXPECT_EQ(
      qv::storage::query_optional_int64(db.get(), "SELECT schema_version FROM workspace_metadata")
          .value(),
      std::optional<std::int64_t>(7));
}

TEST_F(MigrationTest, RunningTheMigrationsAgainChangesNothing) {
  build_old_database(0);
  const auto first = open_and_read();
  // Makes every migration due again on rows that are already converted. The ids made in the first
  // run have to survive, or the contents of the skills sections would differ.
  set_stored_version(0);
  const auto second = open_and_read();
  // Equal sizes, together with at(), which throws for a missing id, mean that both runs hold the
  // same ids.
  ASSERT_EQ(first.size(), second.size());
  for (const auto& [id, section] : first) {
    EXPECT_EQ(second.at(id).type, section.type) << id;
    EXPECT_EQ(second.at(id).content, section.content) << id;
  }
}

TEST_F(MigrationTest, OnlyTheMigrationsDueByTheStoredVersionRun) {
  // Each flag tells whether that change is expected when the open starts from the given version.
  struct Case {
    int version;
    bool github;
    bool renames;
    bool skills;
  };
  // The rows sit around the limits: version 4 no longer gets the github change but still gets the
  // renames, 5 gets only the skills change, 6 still gets it, and 7 gets nothing.
  const Case cases[] = {{-1, true, true, true},   {4, false, true, true},
                        {5, false, false, true},  {6, false, false, true},
                        {7, false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    // The old schema uses plain CREATE TABLE, which would fail on the tables of the round before.
    fs::remove_all(home.workspace_root());
    build_old_database(c.version);
    auto sections = open_and_read();
    EXPECT_EQ(sections["g1"].content != kSections[0].content, c.github);
    EXPECT_EQ(sections["p1"].type == "personal_info", c.renames);
    // Tested as a difference, since the new text holds a random id and cannot be written down
    // here.
    EXPECT_EQ(sections["s1"].content != kSections[5].content, c.skills);
  }
  // A newer program's database gets no migration, nor anything else: the open refuses it.
  fs::remove_all(home.workspace_root());
  build_old_database(9);
  EXPECT_FALSE(qv::storage::open_workspace_database(app));
}

}  // namespace
