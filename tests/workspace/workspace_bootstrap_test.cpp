/*
 * Runs bootstrap_workspace in a home of its own and checks both the returned snapshot and what is
 * left on disk. A run makes the folders, reads or creates manifests/workspace.json, writes it back
 * in its current form and lists the places where older data may lie. The tests plant manifests,
 * folders or links first and then compare fields, stored text or exact errors. Order matters on
 * failure: what was made before the failing step stays, and the later steps do not happen.
 */
#include "workspace/workspace_bootstrap.h"

#include <gtest/gtest.h>

#include <regex>

#include "test_support/app_fixture.h"
#include "test_support/scoped_data_home.h"
#include "test_support/unreachable_file.h"

namespace {

namespace fs = std::filesystem;

// Members are built in the order they are declared: home is made from fixture and app refers into
// it, so fixture has to stay first.
struct WorkspaceBootstrapTest : testing::Test {
  qv::test::AppFixture fixture;
  qv::test::FixtureHome home{fixture};
  qv::platform::AppHandle& app = fixture.app();

  fs::path workspace() const { return home.workspace_root(); }
  fs::path manifest() const { return workspace() / "manifests" / "workspace.json"; }

  // Both arguments go into the JSON as they are: a backslash in secure_settings must already be
  // escaped for JSON, and extra must bring its own leading comma.
  std::string manifest_text(const std::string& secure_settings, const char* extra = "") const {
    return std::string(R"({"schemaVersion":1,"workspaceId":"fixed-id","createdAtEpochMs":10,)") +
           R"("lastOpenedAtEpochMs":20,"databaseRelPath":"tessmire.db","secureSettingsRelPath":")" +
           secure_settings +
           R"(","documentsRelPath":"documents","exportsRelPath":"exports","importsRelPath":"imports",)"
           R"("cacheRelPath":"cache","manifestsRelPath":"manifests")" +
           extra + "}";
  }
};

TEST_F(WorkspaceBootstrapTest, AFreshWorkspaceGetsItsFoldersAndANewManifest) {
  auto snapshot = qv::workspace::bootstrap_workspace(app);
  ASSERT_TRUE(snapshot) << snapshot.error();
  for (const char* folder : {"documents", "exports", "imports", "cache", "secrets", "manifests"}) {
    EXPECT_TRUE(fs::is_directory(workspace() / folder)) << folder;
  }
  EXPECT_EQ(snapshot->bootstrap_status, "created");
  EXPECT_EQ(snapshot->migration_status, "cleanWorkspace");
  EXPECT_LE(snapshot->created_at_epoch_ms, snapshot->last_opened_at_epoch_ms);
  EXPECT_EQ(snapshot->secure_settings_path,
            workspace().string() + "/secrets/secrets-manifest.json");
  // Candidates are listed whether or not they exist, so even a clean home yields all nine.
  EXPECT_EQ(snapshot->legacy_sources.size(), 9u);

  const std::string stored = qv::test::read_file(manifest());
  // regex_match has to cover the whole text, so this also pins the key order, the two-space indent
  // and the absence of further keys or a final newline.
  EXPECT_TRUE(std::regex_match(
      stored,
      std::regex("\\{\n  \"schemaVersion\": 1,\n  \"workspaceId\": \"" + snapshot->workspace_id +
                 "\",\n  \"createdAtEpochMs\": [0-9]+,\n  \"lastOpenedAtEpochMs\": [0-9]+,\n"
                 "  \"databaseRelPath\": \"tessmire.db\",\n"
                 "  \"secureSettingsRelPath\": \"secrets/secrets-manifest.json\",\n"
                 "  \"documentsRelPath\": \"documents\",\n  \"exportsRelPath\": \"exports\",\n"
                 "  \"importsRelPath\": \"imports\",\n  \"cacheRelPath\": \"cache\",\n"
                 "  \"manifestsRelPath\": \"manifests\"\n\\}")))
      << stored;

  const std::string reply = qv::write_compact_json(*snapshot);
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test. The rest of the reply is left open.
  EXPECT_EQ(reply.rfind(R"({"schemaVersion":1,"workspaceId":")" + snapshot->workspace_id +
                            R"(","bootstrapStatus":"created","migrationStatus":"cleanWorkspace",)",
                        0),
            0u)
      << reply;

  auto again = qv::workspace::bootstrap_workspace(app);
  ASSERT_TRUE(again) << again.error();
  // A second run adopts the manifest it finds: id and creation time stay, and only the time of
  // last opening may move on.
  EXPECT_EQ(again->bootstrap_status, "reused");
  EXPECT_EQ(again->workspace_id, snapshot->workspace_id);
  EXPECT_EQ(again->created_at_epoch_ms, snapshot->created_at_epoch_ms);
  EXPECT_GE(again->last_opened_at_epoch_ms, snapshot->last_opened_at_epoch_ms);
}

TEST_F(WorkspaceBootstrapTest, OldSecureSettingsPathsMoveAndUnknownKeysGo) {
  // Old paths are matched exactly. The four backslashes in the third row are two in the JSON text
  // and one in the value, which equals neither old path and is therefore kept.
  const std::pair<std::string, std::string> cases[] = {
      {"secrets/secure-settings.json", "secrets/secrets-manifest.json"},
      {"secrets/vault-fallback.json", "secrets/secrets-manifest.json"},
      {"secrets\\\\secure-settings.json", "secrets\\\\secure-settings.json"},
  };
  for (const auto& [stored, expected] : cases) {
    qv::test::write_file(manifest(), manifest_text(stored, R"(,"extra":{"x":[1]})"));
    auto snapshot = qv::workspace::bootstrap_workspace(app);
    ASSERT_TRUE(snapshot) << snapshot.error();
    EXPECT_EQ(snapshot->workspace_id, "fixed-id");
    EXPECT_EQ(snapshot->created_at_epoch_ms, 10u);
    const std::string rewritten = qv::test::read_file(manifest());
    // The planted text has no space after its colons, so finding one here shows that the file was
    // written anew and not left as planted.
    EXPECT_NE(rewritten.find("\"secureSettingsRelPath\": \"" + expected + "\""), std::string::npos)
        << rewritten;
    EXPECT_EQ(rewritten.find("extra"), std::string::npos);
  }

  // The array form is read and written back as an object; an absolute path stands alone.
  qv::test::write_file(manifest(), R"([1,"arr-id",1,2,"/elsewhere/x.db","s","d","e","i","c","m"])");
  auto array = qv::workspace::bootstrap_workspace(app);
  ASSERT_TRUE(array) << array.error();
  // Array items stand in the order of the manifest's keys, so the fifth, after the schema version,
  // the id and the two times, is the database path.
  EXPECT_EQ(array->database_path, "/elsewhere/x.db");
  EXPECT_EQ(qv::test::read_file(manifest()).rfind("{\n  \"schemaVersion\": 1,", 0), 0u);
}

TEST_F(WorkspaceBootstrapTest, ABadManifestOrFolderStopsTheRunAndTouchesNothingMore) {
  const std::string broken = manifest_text("s");
  // Cutting out one required field leaves valid JSON, so the run must fail on the field and not on
  // the syntax.
  const std::string without_cache =
      std::regex_replace(broken, std::regex(R"(,"cacheRelPath":"cache")"), "");
  qv::test::write_file(manifest(), without_cache);
  auto missing = qv::workspace::bootstrap_workspace(app);
  ASSERT_FALSE(missing);
  // The prefix ends before the column number, which would change with any edit to the manifest
  // text.
  EXPECT_EQ(missing.error().rfind("failed to parse workspace manifest at " + manifest().string() +
                                      ": missing field `cacheRelPath` at line 1 column ",
                                  0),
            0u)
      << missing.error();
  EXPECT_EQ(qv::test::read_file(manifest()), without_cache);

  // The file has to go first, since create_directories cannot turn it into a folder. A folder in
  // the manifest's place is a read error, not a missing manifest to be created.
  fs::remove(manifest());
  fs::create_directories(manifest());
  auto folder = qv::workspace::bootstrap_workspace(app);
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error(),
            "failed to read workspace manifest at " + manifest().string() + ": Is a directory");

  fs::remove_all(workspace());
  qv::test::write_file(workspace() / "exports", "a file");
  auto blocked = qv::workspace::bootstrap_workspace(app);
  ASSERT_FALSE(blocked);
  EXPECT_EQ(blocked.error(), "failed to create directory " + (workspace() / "exports").string() +
                                 ": Not a directory");
  // The folders are made in turn: documents comes before the blocked exports and is not rolled
  // back, imports comes after it and is never tried. The manifest is written only once the folders
  // stand.
  EXPECT_TRUE(fs::is_directory(workspace() / "documents"));
  EXPECT_FALSE(fs::exists(workspace() / "imports"));
  EXPECT_FALSE(fs::exists(manifest()));
}

// Only a manifest that is not there at all is created; one that cannot be reached keeps the
// workspace's identity behind it, so it is reported and left as it is.
TEST_F(WorkspaceBootstrapTest, AManifestThatCannotBeReachedIsAnErrorAndIsNeverReplaced) {
  for (const qv::test::UnreachableLink& link : qv::test::unreachable_links(manifest())) {
    SCOPED_TRACE(link.what);
    // remove_all deletes a link itself and not its target, so each round starts without the link
    // of the one before.
    fs::remove_all(workspace());
    qv::test::place_link(manifest(), link);
    auto snapshot = qv::workspace::bootstrap_workspace(app);
    ASSERT_FALSE(snapshot);
    // The cause differs from link to link, so the system's own reason must reach the message.
    EXPECT_EQ(snapshot.error(),
              "failed to read workspace manifest at " + manifest().string() + ": " + link.cause);
    qv::test::expect_link_left_alone(manifest(), link);
  }
}

TEST_F(WorkspaceBootstrapTest, LegacyCandidatesAreListedPerRoot) {
  // The other two roots lie beside the app data folder, so the planted file goes into a sibling of
  // it.
  const fs::path parent = home.app_data().parent_path();
  qv::test::write_file(parent / "Tessmire" / "window-state.json", "{}");
  auto snapshot = qv::workspace::bootstrap_workspace(app);
  ASSERT_TRUE(snapshot) << snapshot.error();
  EXPECT_EQ(snapshot->migration_status, "legacySourcesDetected");

  const auto& sources = snapshot->legacy_sources;
  ASSERT_EQ(sources.size(), 9u);
  EXPECT_EQ(sources[0].id, "legacy-db:" + home.app_data().string());
  EXPECT_EQ(sources[0].path, home.app_data().string() + "/data/brisel.db");
  EXPECT_EQ(sources[0].kind, "sqlite");
  EXPECT_EQ(sources[1].label, "Legacy secure settings");
  // Each of the three roots contributes a database, secure settings and a window state, in that
  // order. The third item of the second root is thus at 1 * 3 + 2 = 5, and that of the third root
  // at 2 * 3 + 2 = 8.
  EXPECT_EQ(sources[5].id, "legacy-window-state:" + (parent / "Tessmire").string());
  EXPECT_TRUE(sources[5].exists);
  EXPECT_EQ(sources[8].id, "legacy-window-state:" + (parent / "tessmire").string());
  // The two roots differ only in the case of their first letter, so a file under Tessmire must not
  // count for tessmire.
  EXPECT_FALSE(sources[8].exists);
  EXPECT_EQ(std::count_if(sources.begin(), sources.end(), [](const auto& s) { return s.exists; }),
            1);
}

// The result is a sibling of the given folder, with workspace below it. The path with a dot
// segment and a trailing slash must still be recognised as the former folder itself, although the
// part after its last slash is empty. The root has no name to replace and gives none.
TEST(LegacyBundleWorkspaceDir, NamesTheFormerIdentifiersFolderUnlessItIsThisOne) {
  EXPECT_EQ(qv::workspace::legacy_bundle_workspace_dir("/home/u/.local/share/com.quorvane.desktop"),
            fs::path("/home/u/.local/share/com.vendrasi.desktop/workspace"));
  EXPECT_EQ(qv::workspace::legacy_bundle_workspace_dir("/home/u/.local/share/com.vendrasi.desktop"),
            std::nullopt);
  EXPECT_EQ(qv::workspace::legacy_bundle_workspace_dir("/home/u/./share/com.vendrasi.desktop/"),
            std::nullopt);
  EXPECT_EQ(qv::workspace::legacy_bundle_workspace_dir("/"), std::nullopt);
}

}  // namespace
