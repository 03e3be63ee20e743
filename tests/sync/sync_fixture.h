// A temporary workspace in a keyring session of its own with a real Apache WebDAV server, for
// the tests of the sync commands. Each test starts with `if (!start()) return;`: outside the
// keyring session that re-runs the test inside one and reports its outcome.
#pragma once

#include <optional>
#include <string>

#include "support/json_reader.h"
#include "sync/webdav_settings.h"
#include "test_support/apache_webdav.h"
#include "test_support/command_workspace.h"
#include "test_support/keyring_session.h"

namespace qv::test {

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
