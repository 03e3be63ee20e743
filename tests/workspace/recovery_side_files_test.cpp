// Looking at databases to offer them for recovery must leave their folders as they were: no
// "-wal" or "-shm" file may appear beside a database that is only inspected.
#include <gtest/gtest.h>

#include <set>

#include "storage/sqlite.h"
#include "storage/workspace_database.h"
#include "test_support/command_workspace.h"
#include "workspace/database_classification.h"

namespace {

namespace fs = std::filesystem;
using Kind = qv::workspace::WorkspaceDatabaseKind;

const char* const kOneDocument =
    "INSERT INTO documents (id, title, template, language, created_at_epoch_ms, "
    "updated_at_epoch_ms) VALUES ('d1', '简历', 'classic', 'zh', 1, 1)";

// A workspace database in WAL mode, closed, holding one document.
void database_with_a_document(const fs::path& file) {
  fs::create_directories(file.parent_path());
  auto db = qv::storage::open_workspace_database_at(file);
  ASSERT_TRUE(db) << db.error();
  ASSERT_TRUE(qv::storage::execute_batch(db->connection.get(), kOneDocument));
}

std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

struct RecoverySideFiles : qv::test::CommandWorkspace {
  fs::path root() const { return home.workspace_root(); }
  fs::path legacy_folder() const {
    return home.app_data().parent_path() / "com.vendrasi.desktop" / "workspace";
  }
};

TEST_F(RecoverySideFiles, TheStatusLeavesEveryInspectedFolderAsItWas) {
  call_ok("create_document", qv::JsonValue{{"input", qv::JsonValue::object()}});
  database_with_a_document(legacy_folder() / "tessmire.db");
  database_with_a_document(root() / "tessmire.db.before-migrate");
  const auto workspace_before = names_in(root());
  const auto legacy_before = names_in(legacy_folder());
  ASSERT_TRUE(workspace_before.contains("tessmire.db"));
  ASSERT_FALSE(workspace_before.contains("tessmire.db-wal"));

  const qv::JsonValue status = call_ok("get_workspace_recovery_status", qv::JsonValue::object());
  EXPECT_EQ(status["current"], "userData");
  ASSERT_EQ(status["candidates"].size(), 2u) << status.dump();
  EXPECT_EQ(status["candidates"][0]["id"], "legacy");
  EXPECT_EQ(status["candidates"][0]["kind"], "userData");
  EXPECT_EQ(status["candidates"][1]["id"], "before-migrate");
  EXPECT_EQ(status["candidates"][1]["kind"], "userData");

  EXPECT_EQ(names_in(root()), workspace_before);
  EXPECT_EQ(names_in(legacy_folder()), legacy_before);
}

TEST_F(RecoverySideFiles, ADocumentStillInTheJournalOfAnOpenDatabaseIsSeen) {
  const fs::path file = home.folder() / "open" / "tessmire.db";
  fs::create_directories(file.parent_path());
  auto writer = qv::storage::open_workspace_database_at(file);
  ASSERT_TRUE(writer) << writer.error();
  // The writer keeps its journal: the document is in "-wal" only, not yet in the main file.
  ASSERT_TRUE(qv::storage::execute_batch(
      writer->connection.get(), std::string("PRAGMA wal_autocheckpoint=0; ") + kOneDocument));
  ASSERT_TRUE(fs::exists(file.string() + "-wal"));
  EXPECT_EQ(qv::workspace::classify_workspace_database(file), Kind::kUserData);
}

}  // namespace
