/*
 * Exercises the small file-system, clock and id helpers, mostly inside a ScopedDataHome folder so
 * that real folders are created and looked up there. Failure cases compare the full message,
 * including the path it names. The path resolvers are also held to having no side effects: asking
 * for a location must not create it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <set>

#include "platform/paths.h"
#include "storage/sidecar_files.h"
#include "support/clock.h"
#include "support/directories.h"
#include "support/display_path.h"
#include "support/ids.h"
#include "test_support/scoped_data_home.h"

namespace {

namespace fs = std::filesystem;

TEST(DisplayPath, TurnsBackslashesIntoSlashesAndRepairsInvalidText) {
  EXPECT_EQ(qv::display_path("C:\\Users\\a\\AppData\\Roaming\\x\\workspace"),
            "C:/Users/a/AppData/Roaming/x/workspace");
  EXPECT_EQ(qv::display_path("/home/用户/workspace"), "/home/用户/workspace");
  // 0xFF can never occur in UTF-8, and 0xC3 starts a sequence that "n" does not continue. Both
  // bytes are replaced separately, giving two U+FFFD characters.
  EXPECT_EQ(qv::display_path("/tmp/bad\xFF\xC3name"), "/tmp/bad\xEF\xBF\xBD\xEF\xBF\xBDname");
}

TEST(Directories, CreateChainsAcceptExistingFoldersAndNameTheFailingPath) {
  qv::test::ScopedDataHome home;
  const fs::path deep = home.folder() / "a" / "b" / "c";
  ASSERT_TRUE(qv::create_storage_directory(deep));
  // The second call finds the folder already there and must still succeed.
  ASSERT_TRUE(qv::create_storage_directory(deep));
  EXPECT_TRUE(fs::is_directory(deep));

  qv::test::write_file(home.folder() / "file", "x");
  const auto storage = qv::create_storage_directory(home.folder() / "file");
  ASSERT_FALSE(storage);
  EXPECT_EQ(storage.error(), "failed to create storage directory " +
                                 (home.folder() / "file").string() + ": Not a directory");
  // The obstacle is the regular file one level up, but the message names the path that was asked
  // for.
  const auto plain = qv::create_directory(home.folder() / "file" / "x");
  ASSERT_FALSE(plain);
  EXPECT_EQ(plain.error(), "failed to create directory " + (home.folder() / "file" / "x").string() +
                               ": Not a directory");
}

TEST(Directories, EnsureParentDirectory) {
  qv::test::ScopedDataHome home;
  ASSERT_TRUE(qv::ensure_parent_directory(home.folder() / "settings" / "x.json"));
  EXPECT_TRUE(fs::is_directory(home.folder() / "settings"));
  // A bare file name belongs to the current folder, so there is nothing to create. Its parent path
  // is empty, just like that of the empty path below, yet that one must fail.
  EXPECT_TRUE(qv::ensure_parent_directory("bare-name.json"));

  const auto root = qv::ensure_parent_directory("/");
  ASSERT_FALSE(root);
  EXPECT_EQ(root.error(), "path has no parent: /");
  const auto empty = qv::ensure_parent_directory("");
  ASSERT_FALSE(empty);
  EXPECT_EQ(empty.error(), "path has no parent: ");
}

TEST(WorkspacePaths, FollowTheDataHomeAndCreateNothing) {
  qv::test::ScopedDataHome home;
  const auto paths = qv::platform::resolve_workspace_database_paths();
  ASSERT_TRUE(paths);
  EXPECT_EQ(paths->root, home.workspace_root());
  EXPECT_EQ(paths->database, home.workspace_root() / "tessmire.db");
  // Resolving the paths must leave the disk untouched.
  EXPECT_FALSE(fs::exists(home.workspace_root()));

  ::unsetenv("XDG_DATA_HOME");
  ::unsetenv("HOME");
  // With both variables gone there is no folder to derive the root from, so an error is expected
  // instead of a guessed location.
  const auto missing = qv::platform::resolve_workspace_root();
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "failed to resolve app data dir: unknown path");
}

TEST(Sidecars, AppendToTheWholeFileNameAndAnyOneCounts) {
  qv::test::ScopedDataHome home;
  const fs::path database = home.folder() / "tessmire.db";
  // The suffix follows the extension: "tessmire.db" gives "tessmire.db-wal", not "tessmire-wal".
  EXPECT_EQ(qv::storage::sidecar_path(database, "-wal"), home.folder() / "tessmire.db-wal");
  EXPECT_FALSE(qv::storage::any_sidecar_exists(database, qv::storage::kSidecarSuffixes));
  // One empty journal file is enough, since existence counts and not content.
  qv::test::write_file(home.folder() / "tessmire.db-journal", "");
  EXPECT_TRUE(qv::storage::any_sidecar_exists(database, qv::storage::kSidecarSuffixes));
}

TEST(ClockAndIds, MillisecondsAndVersion4Uuids) {
  const auto before = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
  const auto now = qv::now_epoch_ms();
  ASSERT_TRUE(now);
  // The reference time was taken first, so it is a lower bound; the 5000 ms leave room for a slow
  // machine while still catching a wrong unit.
  EXPECT_GE(*now, before);
  EXPECT_LT(*now - before, 5000);

  // The fixed 4 is the UUID version, and [89ab] holds the variant bits. Uppercase hex digits would
  // not match.
  const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    const std::string id = qv::new_uuid_v4();
    EXPECT_TRUE(std::regex_match(id, uuid)) << id;
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 200u);
}

}  // namespace
