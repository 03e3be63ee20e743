// A temporary workspace in a keyring session of its own with a real Apache WebDAV server, for
// the tests of the sync commands. Each test starts with `if (!start()) return;`: outside the
// keyring session that re-runs the test inside one and reports its outcome.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "support/json_reader.h"
#include "sync/webdav_settings.h"
#include "test_support/apache_webdav.h"
#include "test_support/command_workspace.h"
#include "test_support/keyring_session.h"
#include "workspace/settings_store.h"

namespace qv::test {

// Another writer of the settings, stopped inside modify_workspace_settings (holding its lock
// and the document it loaded) until release(), which makes its change and waits for it.
class SettingsWriterInside {
 public:
  SettingsWriterInside(const std::filesystem::path& root,
                       std::function<void(workspace::WorkspaceSettingsDocument&)> change)
      : thread_([this, root, change = std::move(change)] {
          EXPECT_TRUE(workspace::modify_workspace_settings(root, [&](auto& document) {
            inside_ = true;
            while (!released_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            change(document);
            return Status{};
          }));
        }) {
    while (!inside_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~SettingsWriterInside() { release(); }
  SettingsWriterInside(const SettingsWriterInside&) = delete;
  SettingsWriterInside& operator=(const SettingsWriterInside&) = delete;

  void release() {
    released_ = true;
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::atomic<bool> inside_{false};
  std::atomic<bool> released_{false};
  std::thread thread_;
};

struct SyncWorkspace : CommandWorkspace {
  std::optional<ApacheWebdav> server;

  bool start() {
    if (!in_keyring_session()) {
      run_current_test_in_keyring_session();
      return false;
    }
    server.emplace();
    EXPECT_EQ(server->failure(), "");
    return server->failure().empty();
  }

  static JsonValue json(const std::string& text) { return parse_json_text(text).value(); }

  // Points the workspace at `location` of the server, in automatic or manual mode.
  JsonValue configure(const std::string& location, const std::string& remote_path,
                      const std::string& password = ApacheWebdav::kPassword,
                      const std::string& mode = "manual") {
    return call_ok("update_webdav_sync_settings",
                   JsonValue{{"input",
                              {{"serverUrl", server->url(location)},
                               {"username", ApacheWebdav::kUser},
                               {"remotePath", remote_path},
                               {"syncMode", mode},
                               {"autoSyncIntervalMinutes", 60},
                               {"password", password}}}});
  }

  void write_secret(const std::string& key, const std::string& value) {
    call_ok("write_secret_value", JsonValue{{"input", {{"key", key}, {"value", value}}}});
  }

  std::optional<std::string> read_secret(const std::string& key) {
    auto answer = call_ok("read_secret_value", JsonValue{{"key", key}});
    if (answer.is_null()) return std::nullopt;
    return answer.get<std::string>();
  }

  std::filesystem::path root() const { return home.workspace_root(); }
};

}  // namespace qv::test
