/*
 * Runs the WebDAV settings commands against a real workspace and checks what they store, refuse
 * and report. Input passes through the update command, which normalises it and writes settings to
 * the workspace file and passwords to the secret store; the status command and the connection
 * loader then read them back. The loader cleans values again, because the settings file can be
 * changed without the update command. The last test runs two threads to show that an update and
 * another settings change do not overwrite each other.
 */
#include "sync/webdav_settings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "sync_fixture.h"
#include "workspace/settings_store.h"
#include "workspace/vault_keys.h"
#include "workspace/vault_read.h"

namespace qv::test {
namespace {

using WebdavSettingsTest = SyncWorkspace;

// Shared by the update command and the connection loader, which must refuse such a path in the
// same words.
constexpr const char* kOutsideTheBase =
    "WebDAV remote folder must not contain \".\" or \"..\" segments: it must stay below the "
    "server address";

// Leaves out both password keys; tests that need one add it to the returned object.
JsonValue input(const std::string& url, const std::string& user, const std::string& path,
                const std::string& mode, std::int64_t minutes) {
  return JsonValue{{"serverUrl", url},
                   {"username", user},
                   {"remotePath", path},
                   {"syncMode", mode},
                   {"autoSyncIntervalMinutes", minutes}};
}

TEST_F(WebdavSettingsTest, UpdateNormalisesWhatItStoresAndStatusReportsIt) {
  if (!start()) return;
  EXPECT_EQ(call("get_webdav_sync_status", JsonValue::object()).value(),
            R"({"configured":false,"serverUrl":"","username":"","remotePath":"Quorvane",)"
            R"("syncMode":"manual","autoSyncIntervalMinutes":60,"passwordConfigured":false,)"
            R"("lastSnapshotName":null,"lastBackupAtEpochMs":null,"lastRestoreAtEpochMs":null})");

  const struct {
    JsonValue given;
    std::string url, user, path, mode;
    std::int64_t minutes;
  } cases[] = {
      {input("  https://h/dav//  ", " u ", " /a/b/ ", " auto ", 0), "https://h/dav", "u", "a/b",
       "auto", 5},
      {input("https://h", "", "", "Auto", 5), "https://h", "", "Quorvane", "manual", 5},
      {input("https://h", "u", " // ", "AUTO", 60), "https://h", "u", "Quorvane", "manual", 60},
      {input("https://h", "u", "a\\b", "", 1440), "https://h", "u", "a/b", "manual", 1440},
      {input("https://h", "u", "\\a\\b\\", "x", 100000), "https://h", "u", "/a/b/", "manual", 1440},
      {input("https://h", "u", " / / ", "", 60), "https://h", "u", "Quorvane", "manual", 60},
      {input("https://h", "u", "a/ /b /  c", "", 60), "https://h", "u", "a/b/c", "manual", 60},
      {input("https://u@h/p@q", "u", "a", "", 60), "https://u@h/p@q", "u", "a", "manual", 60},
  };
  for (const auto& c : cases) {
    const auto status = call_ok("update_webdav_sync_settings", JsonValue{{"input", c.given}});
    EXPECT_EQ(status["serverUrl"], c.url);
    EXPECT_EQ(status["username"], c.user);
    EXPECT_EQ(status["remotePath"], c.path);
    EXPECT_EQ(status["syncMode"], c.mode);
    EXPECT_EQ(status["autoSyncIntervalMinutes"], c.minutes);
    EXPECT_EQ(status.size(), 10u) << "the status keeps its ten keys";
  }
}

TEST_F(WebdavSettingsTest, RefusalsSaveNothing) {
  if (!start()) return;
  call_ok("update_webdav_sync_settings",
          JsonValue{{"input", input("https://h", "u", "a", "auto", 9)}});
  // The file's bytes after one valid update are the baseline. The refused inputs below use other
  // values, such as user v and path b, so even a partial save would show in the final comparison.
  const std::string before = read_file(workspace::workspace_settings_path(root()));
  // After trimming blanks and slashes nothing is left of this address, so it counts as empty.
  EXPECT_EQ(call_error("update_webdav_sync_settings",
                       JsonValue{{"input", input("  ///  ", "v", "b", "manual", 7)}}),
            "WebDAV server URL is required");
  // Dots are looked for after segments are trimmed and backslashes converted, so "a/ .. /b" and
  // "a\..\..\b" are caught as well.
  for (const char* outside : {"../user2", "a/ .. /b", "./a", "a/.", "a\\..\\..\\b"}) {
    EXPECT_EQ(call_error("update_webdav_sync_settings",
                         JsonValue{{"input", input("https://x", "v", outside, "manual", 7)}}),
              kOutsideTheBase)
        << outside;
  }
  // A password in the address would be stored in the clear, go into every snapshot and show
  // in messages; a user name alone is no secret.
  for (const char* url : {"https://v:pw@x/dav", "https://:pw@x", "https://v:@x"}) {
    EXPECT_EQ(call_error("update_webdav_sync_settings",
                         JsonValue{{"input", input(url, "v", "b", "manual", 7)}}),
              "WebDAV server URL must not hold a password: enter the user name and the password "
              "in their own fields")
        << url;
  }
  // These fail while the arguments are being read, before any clamping: -1 is not raised to 5 as 0
  // is, 60.0 is not taken as an integer, and an array of five values is too short.
  for (const char* bad : {R"({"input":{"serverUrl":"https://x","username":"v","remotePath":"b",)"
                          R"("syncMode":"manual","autoSyncIntervalMinutes":-1}})",
                          R"({"input":{"serverUrl":"https://x","username":"v","remotePath":"b",)"
                          R"("syncMode":"manual","autoSyncIntervalMinutes":60.0}})",
                          R"({"input":["https://x","v","b","manual",60]})"}) {
    const std::string message = call_error("update_webdav_sync_settings", json(bad));
    EXPECT_TRUE(
        message.starts_with("invalid args `input` for command `update_webdav_sync_settings`: "))
        << message;
  }
  EXPECT_NE(
      call_error("update_webdav_sync_settings", json(R"({"input":["https://x","v","b","m",60]})"))
          .find("struct WebdavSettingsUpdateInput with 7 elements"),
      std::string::npos);
  EXPECT_EQ(read_file(workspace::workspace_settings_path(root())), before);
}

TEST_F(WebdavSettingsTest, PasswordsKeepClearAndNeverShow) {
  if (!start()) return;
  // Takes the object by value, so base stays unchanged from one call to the next.
  auto with = [](JsonValue given, const char* name, JsonValue value) {
    given[name] = std::move(value);
    return JsonValue{{"input", std::move(given)}};
  };
  const auto base = input("https://h", "u", "a", "auto", 60);
  // A given password is trimmed and stored, null keeps the stored one, and a blank one deletes it.
  // The sealing password follows the same three rules.
  EXPECT_EQ(call_ok("update_webdav_sync_settings", with(base, "password", "  pw  "))["configured"],
            true);
  EXPECT_EQ(read_secret(std::string(workspace::kWebdavPasswordKey)), "pw");
  EXPECT_EQ(
      call_ok("update_webdav_sync_settings", with(base, "password", nullptr))["passwordConfigured"],
      true);
  // The six-value array form still reads and keeps both passwords.
  EXPECT_EQ(
      call_ok("update_webdav_sync_settings",
              json(R"({"input":["https://h","u","a","auto",60,null]})"))["passwordConfigured"],
      true);

  const auto sealed =
      call_ok("update_webdav_sync_settings", with(base, "sealingPassword", " seal "));
  EXPECT_EQ(read_secret(std::string(workspace::kWebdavSealingPasswordKey)), "seal");
  // Searching for "seal" would also find a key of that name, so the status may reveal neither the
  // sealing password nor a field named after it.
  EXPECT_EQ(write_compact_json(sealed).find("seal"), std::string::npos);
  call_ok("update_webdav_sync_settings",
          json(R"({"input":["https://h","u","a","auto",60,null,null]})"));
  EXPECT_EQ(read_secret(std::string(workspace::kWebdavSealingPasswordKey)), "seal");
  // A blank value removes the entry altogether: reading it gives nullopt, not an empty string.
  call_ok("update_webdav_sync_settings", with(base, "sealingPassword", " "));
  EXPECT_EQ(read_secret(std::string(workspace::kWebdavSealingPasswordKey)), std::nullopt);

  const auto cleared = call_ok("update_webdav_sync_settings", with(base, "password", " "));
  EXPECT_EQ(cleared["passwordConfigured"], false);
  EXPECT_EQ(cleared["configured"], false);
  EXPECT_EQ(sync::load_webdav_connection_config(app).error(), "WebDAV password is not configured");
}

TEST_F(WebdavSettingsTest, ConnectionConfigIsCleanedFromAHandEditedFile) {
  if (!start()) return;
  // Nothing is configured yet, neither address nor password, and the missing password is what gets
  // reported.
  EXPECT_EQ(sync::load_webdav_connection_config(app).error(), "WebDAV password is not configured");
  call_ok("update_webdav_sync_settings",
          JsonValue{{"input", input("https://h", "", "a", "manual", 60)}});
  write_secret("sync.webdav.password", "pw");
  // Writes the settings directly, past the update command's normalising, as an edit by hand would.
  ASSERT_TRUE(workspace::modify_workspace_settings(root(), [](auto& document) {
    document.sync.webdav.server_url = " https://h/dav/ ";
    document.sync.webdav.remote_path = "\\x\\y";
    return Status{};
  }));
  const auto config = sync::load_webdav_connection_config(app).value();
  EXPECT_EQ(config.server_url, "https://h/dav");
  EXPECT_EQ(config.remote_path, "/x/y");
  EXPECT_EQ(config.password, "pw");
  const auto status = call_ok("get_webdav_sync_status", JsonValue::object());
  // The status shows the stored text as it is; only the loaded configuration is cleaned. Loading
  // also works without a user name, although the status then says not configured.
  EXPECT_EQ(status["serverUrl"], " https://h/dav/ ");
  EXPECT_EQ(status["configured"], false) << "no user name";

  ASSERT_TRUE(workspace::modify_workspace_settings(root(), [](auto& document) {
    document.sync.webdav.remote_path = "Quorvane/../../user2";
    return Status{};
  }));
  EXPECT_EQ(sync::load_webdav_connection_config(app).error(), kOutsideTheBase);
}

// The update is one read-modify-write under the settings lock: a writer that is in the middle
// of its own change when the update starts keeps its change, and so does the update.
TEST_F(WebdavSettingsTest, UpdateDoesNotUndoAConcurrentSettingsChange) {
  if (!start()) return;
  ASSERT_TRUE(workspace::load_workspace_settings(root()));
  std::atomic<bool> inside{false};
  std::atomic<bool> release{false};
  // Sets inside from within the callback, so the main thread knows that the settings lock is held
  // before it starts the update. The theme changes only after release: an update that had read the
  // file earlier would write the old theme back.
  std::thread other([&] {
    EXPECT_TRUE(workspace::modify_workspace_settings(root(), [&](auto& document) {
      inside = true;
      while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      document.theme = "dark";
      return Status{};
    }));
  });
  while (!inside) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::thread update([&] {
    call_ok("update_webdav_sync_settings",
            JsonValue{{"input", input("https://h", "u", "a", "auto", 60)}});
  });
  // Gives the update time to reach the lock. If it is slower than that, the test still passes but
  // no longer exercises the overlap.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // Must come before the joins, or the first thread would wait for it forever.
  release = true;
  other.join();
  update.join();
  const auto stored = workspace::load_workspace_settings(root()).value();
  EXPECT_EQ(stored.theme, "dark");
  EXPECT_EQ(stored.sync.webdav.server_url, "https://h");
}

}  // namespace
}  // namespace qv::test
