// Upload, connection test, restore, the restore's fallback and the pruning against each real
// WebDAV server the tests can start: Apache; nginx, which creates a folder only when MKCOL names
// it with its trailing slash; rclone, which refuses a listing that names no property; and
// lighttpd, which refuses a PROPFIND whose body does not say it is XML.
#include <gtest/gtest.h>

#include <optional>
#include <variant>
#include <vector>

#include "support/json_writer.h"
#include "sync/auto_upload.h"
#include "sync/webdav_settings.h"
#include "test_support/apache_webdav.h"
#include "test_support/command_workspace.h"
#include "test_support/keyring_session.h"
#include "test_support/lighttpd_webdav.h"
#include "test_support/nginx_webdav.h"
#include "test_support/rclone_webdav.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

enum class ServerKind { apache, nginx, rclone, lighttpd };

struct WebdavServersTest : CommandWorkspace, testing::WithParamInterface<ServerKind> {
  std::optional<std::variant<ApacheWebdav, NginxWebdav, RcloneWebdav, LighttpdWebdav>> server;
  std::string dav_url;
  fs::path dav_folder;

  bool start() {
    if (!in_keyring_session()) {
      run_current_test_in_keyring_session();
      return false;
    }
    switch (GetParam()) {
      case ServerKind::apache: server.emplace(std::in_place_type<ApacheWebdav>); break;
      case ServerKind::nginx: server.emplace(std::in_place_type<NginxWebdav>); break;
      case ServerKind::rclone: server.emplace(std::in_place_type<RcloneWebdav>); break;
      case ServerKind::lighttpd: server.emplace(std::in_place_type<LighttpdWebdav>); break;
    }
    const std::string why = std::visit(
        [&](auto& running) {
          dav_url = running.url("/dav");
          dav_folder = running.dav_folder();
          return running.failure();
        },
        *server);
    EXPECT_EQ(why, "");
    return why.empty();
  }

  void configure(const std::string& remote_path) {
    call_ok("update_webdav_sync_settings", JsonValue{{"input",
                                                      {{"serverUrl", dav_url},
                                                       {"username", ApacheWebdav::kUser},
                                                       {"remotePath", remote_path},
                                                       {"syncMode", "manual"},
                                                       {"autoSyncIntervalMinutes", 60},
                                                       {"password", ApacheWebdav::kPassword}}}});
  }
};

// Every folder level is missing at first: each command must make it on its own.
TEST_P(WebdavServersTest, ConnectionTestUploadAndRestoreMakeTheirFolders) {
  if (!start()) return;
  configure("tested/level");
  const auto tested = call_ok("test_webdav_connection", JsonValue::object());
  EXPECT_EQ(tested["success"], true) << write_compact_json(tested);
  EXPECT_TRUE(fs::is_directory(dav_folder / "tested" / "level"));

  configure("Q/snapshots");
  const std::string kept_id =
      call_ok("create_document", JsonValue{{"input", JsonValue::object()}})["id"];
  call_ok("write_secret_value",
          JsonValue{{"input", {{"key", "provider.openai.api_key"}, {"value", "sk-uploaded"}}}});
  const auto uploaded = call_ok("upload_webdav_snapshot", JsonValue::object());
  EXPECT_EQ(uploaded["remotePath"], "Q/snapshots/latest.json");
  EXPECT_TRUE(fs::exists(dav_folder / "Q" / "snapshots" / "latest.json"));

  call_ok("create_document", JsonValue{{"input", JsonValue::object()}});
  call_ok("write_secret_value",
          JsonValue{{"input", {{"key", "provider.openai.api_key"}, {"value", "sk-later"}}}});
  const auto restored = call("restore_webdav_snapshot", JsonValue::object());
  ASSERT_EQ(shell.restarts(), 1) << (restored ? "" : restored.error());
  EXPECT_EQ(count("SELECT COUNT(*) FROM documents"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM documents WHERE id = '" + kept_id + "'"), 1);
  EXPECT_EQ(call_ok("read_secret_value", JsonValue{{"key", "provider.openai.api_key"}}),
            "sk-uploaded");
}

// A folder the user made on the server before: the test and every later upload go into it.
TEST_P(WebdavServersTest, ConnectionTestAndUploadsUseAFolderThatExists) {
  if (!start()) return;
  fs::create_directories(dav_folder / "made" / "by hand");
  for (const fs::path& made : {dav_folder / "made", dav_folder / "made" / "by hand"}) {
    fs::permissions(made, fs::perms::all);
  }
  configure("made/by hand");
  const auto tested = call_ok("test_webdav_connection", JsonValue::object());
  EXPECT_EQ(tested["success"], true) << write_compact_json(tested);
  for (int upload = 0; upload < 2; ++upload) {
    const auto uploaded = call_ok("upload_webdav_snapshot", JsonValue::object());
    EXPECT_TRUE(fs::exists(dav_folder / "made" / "by hand" /
                           uploaded["snapshotName"].get<std::string>()));
  }
}

// latest.json broken on the server: the restore takes the newest numbered snapshot, which only a
// listing the server accepts can find; then the pruning keeps the newest one of the three.
TEST_P(WebdavServersTest, ABrokenLatestFallsBackToTheNewestNumberedSnapshotAndPruningKeepsOne) {
  if (!start()) return;
  configure("Q");
  call_ok("write_secret_value",
          JsonValue{{"input", {{"key", "provider.openai.api_key"}, {"value", "sk-first"}}}});
  call_ok("upload_webdav_snapshot", JsonValue::object());
  call_ok("write_secret_value",
          JsonValue{{"input", {{"key", "provider.openai.api_key"}, {"value", "sk-newest"}}}});
  const std::string newest = call_ok("upload_webdav_snapshot", JsonValue::object())["snapshotName"];
  const auto config = sync::load_webdav_connection_config(app);
  ASSERT_TRUE(config) << config.error();
  // Through the server, as an upload broken off would leave it: rclone keeps what it knows of
  // its files, so a change behind its back would not be seen.
  ASSERT_TRUE(sync::put_webdav_file(sync::WebdavClient{}, *config, "latest.json",
                                    "{\"schemaVersion\": 1, \"database\""));
  call_ok("write_secret_value",
          JsonValue{{"input", {{"key", "provider.openai.api_key"}, {"value", "sk-local"}}}});
  const auto restored = call("restore_webdav_snapshot", JsonValue::object());
  ASSERT_EQ(shell.restarts(), 1) << (restored ? "" : restored.error());
  EXPECT_EQ(call_ok("read_secret_value", JsonValue{{"key", "provider.openai.api_key"}}),
            "sk-newest");

  call_ok("upload_webdav_snapshot", JsonValue::object());
  ASSERT_TRUE(sync::prune_webdav_snapshots(sync::WebdavClient{}, *config, 1));
  std::vector<std::string> numbered;
  for (const auto& entry : fs::directory_iterator(dav_folder / "Q")) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("quorvane-snapshot-")) numbered.push_back(name);
  }
  ASSERT_EQ(numbered.size(), 1u);
  EXPECT_GT(numbered[0], newest);
}

INSTANTIATE_TEST_SUITE_P(EachServer, WebdavServersTest,
                         testing::Values(ServerKind::apache, ServerKind::nginx, ServerKind::rclone,
                                         ServerKind::lighttpd),
                         [](const testing::TestParamInfo<ServerKind>& kind) {
                           switch (kind.param) {
                             case ServerKind::apache:
                               return "apache";
                             case ServerKind::nginx:
                               return "nginx";
                             case ServerKind::rclone:
                               return "rclone";
                             case ServerKind::lighttpd:
                               return "lighttpd";
                           }
                           return "";
                         });

}  // namespace
}  // namespace qv::test
