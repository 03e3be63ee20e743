// Every kind of WebDAV request the sync sends, each in turn met by a server that answers it
// without end, one byte at a time, or with a redirect to another origin, through the commands
// that send it, as the interface runs them (qv-invoke): each command fails within bounded
// memory, nothing reaches the other origin, and the workspace is as it was.
#include <gtest/gtest.h>

#include <string>

#include "doubles/hostile_dav_server.h"
#include "support/json_writer.h"
#include "sync/webdav_requests.h"
#include "test_support/command_workspace.h"
#include "test_support/keyring_session.h"
#include "test_support/peak_memory.h"
#include "test_support/qv_invoke_run.h"
#include "workspace/settings_store.h"
#include "workspace/vault_files.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;
using sync::WebdavRequestKind;

struct Reach {
  HostileTarget target;
  const char* command;
};

// The request the kind is sent as, and a command that sends it against the ordinary answers of
// the hostile server (no folder yet, latest.json no snapshot).
Reach reach_of(WebdavRequestKind kind) {
  switch (kind) {
    case WebdavRequestKind::probe:
      return {{"PROPFIND", "0"}, "test_webdav_connection"};
    case WebdavRequestKind::listing:
      return {{"PROPFIND", "1"}, "restore_webdav_snapshot"};
    case WebdavRequestKind::make_folder:
      return {{"MKCOL", ""}, "upload_webdav_snapshot"};
    case WebdavRequestKind::put:
      return {{"PUT", ""}, "upload_webdav_snapshot"};
    case WebdavRequestKind::get:
      return {{"GET", ""}, "restore_webdav_snapshot"};
    case WebdavRequestKind::remove:
      return {{"DELETE", ""}, "test_webdav_connection"};
  }
  return {};
}

const char* name_of(HostileAnswer answer) {
  switch (answer) {
    case HostileAnswer::endless:
      return "endless";
    case HostileAnswer::trickle:
      return "trickle";
    case HostileAnswer::cross_origin_redirect:
      return "redirect";
    case HostileAnswer::error_status:
      return "status";
    case HostileAnswer::error_status_mid_body:
      return "status-mid-body";
    case HostileAnswer::closed:
      return "closed";
  }
  return "";
}

struct WebdavHostileServer : CommandWorkspace, testing::WithParamInterface<HostileAnswer> {
  // What the user keeps in the workspace: the settings, the vault's files, the documents and a key.
  std::string kept() {
    const auto root = home.workspace_root();
    return read_file(workspace::workspace_settings_path(root)) +
           read_file(workspace::secrets_manifest_path(root)) +
           std::to_string(count("SELECT COUNT(*) FROM documents")) +
           write_compact_json(
               call_ok("read_secret_value", JsonValue{{"key", "provider.openai.api_key"}}));
  }
};

TEST_P(WebdavHostileServer, EveryRequestKindFailsBoundedAndSendsNothingElsewhere) {
  if (!in_keyring_session()) return run_current_test_in_keyring_session();
  call_ok("write_secret_value",
          JsonValue{{"input", {{"key", "provider.openai.api_key"}, {"value", "sk-kept"}}}});
  call_ok("create_document", JsonValue{{"input", JsonValue::object()}});
  for (const WebdavRequestKind kind : sync::kWebdavRequestKinds) {
    const Reach reach = reach_of(kind);
    SCOPED_TRACE(reach.target.method + " " + reach.target.depth + " via " + reach.command);
    ConnectionCounter elsewhere;
    HostileDavServer server(reach.target, GetParam(), elsewhere.base_url());
    ASSERT_NE(server.base_url(), "");
    call_ok("update_webdav_sync_settings", JsonValue{{"input",
                                                      {{"serverUrl", server.base_url()},
                                                       {"username", "sync-user"},
                                                       {"remotePath", "Q"},
                                                       {"syncMode", "manual"},
                                                       {"autoSyncIntervalMinutes", 60},
                                                       {"password", "dav-secret"}}}});
    const std::string before = kept();

    // Only the trickle is left to the time limit; an endless answer must meet its cap first,
    // however slowly the machine moves it.
    const std::string limit = GetParam() == HostileAnswer::trickle ? "1500" : "120000";
    const auto run =
        run_qv_invoke({reach.command, "{}"},
                      "env QV_WEBDAV_REQUEST_LIMIT_MS=" + limit + " " + kPeakMemoryWrapper);

    EXPECT_GE(server.attacked(), 1) << testing::PrintToString(server.requests());
    if (std::string(reach.command) == "test_webdav_connection") {
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_NE(run.out.find("\"success\":false"), std::string::npos) << run.out;
    } else {
      EXPECT_EQ(run.status, 1) << run.out << run.err;
    }
    // The reason names what stopped the request, not only whatever limit came first.
    const std::string said = run.out + run.err;
    const char* reason = GetParam() == HostileAnswer::endless   ? "larger than"
                         : GetParam() == HostileAnswer::trickle ? "timed out"
                                                                : "another server";
    EXPECT_NE(said.find(reason), std::string::npos) << said;
    if (kind == WebdavRequestKind::listing) {
      // The listing was only the fallback: the cause is latest.json, named first.
      EXPECT_TRUE(run.err.starts_with("failed to parse WebDAV snapshot: ")) << run.err;
    }
    EXPECT_EQ(elsewhere.connections(), 0);
    expect_peak_memory_below(run.err, 100 * 1024);
    EXPECT_EQ(kept(), before);
  }
}

// A server address saved with its user name and password, as an older version kept it: whatever
// any request is answered with, no answer, message or event shows the password, nor the
// address's user information.
using WebdavPasswordInUrl = CommandWorkspace;

TEST_F(WebdavPasswordInUrl, NoRequestKindsFailureShowsIt) {
  if (!in_keyring_session()) return run_current_test_in_keyring_session();
  constexpr std::string_view password = "Pw7-in-the-url";
  const fs::path events = home.folder() / "events.jsonl";
  const struct {
    HostileAnswer answer;
    int status;
  } answers[] = {{HostileAnswer::error_status, 401}, {HostileAnswer::error_status, 403},
                 {HostileAnswer::error_status, 404}, {HostileAnswer::error_status, 405},
                 {HostileAnswer::error_status, 415}, {HostileAnswer::error_status, 500},
                 {HostileAnswer::error_status, 507}, {HostileAnswer::closed, 0}};
  for (const WebdavRequestKind kind : sync::kWebdavRequestKinds) {
    for (const auto& answer : answers) {
      const Reach reach = reach_of(kind);
      SCOPED_TRACE(reach.target.method + " " + reach.target.depth + " answered " +
                   std::to_string(answer.status));
      HostileDavServer server(reach.target, answer.answer, "", "", answer.status);
      const std::string address = "http://sync-user:" + std::string(password) + "@" +
                                  server.base_url().substr(std::string_view("http://").size());
      call_ok("update_webdav_sync_settings",
                        JsonValue{{"input",
                                   {{"serverUrl", server.base_url()},
                                    {"username", "sync-user"},
                                    {"remotePath", "Q"},
                                    {"syncMode", "manual"},
                                    {"autoSyncIntervalMinutes", 60},
                                    {"password", password}}}});
      ASSERT_TRUE(workspace::modify_workspace_settings(
          home.workspace_root(), [&](workspace::WorkspaceSettingsDocument& document) {
            document.sync.webdav.server_url = address;
            return Status{};
          }));
      fs::remove(events);
      const auto run = run_qv_invoke({reach.command, "{}"}, "env QV_EVENTS=" + events.string());
      const auto status = run_qv_invoke({"get_webdav_sync_status", "{}"});
      EXPECT_GE(server.attacked(), 1) << testing::PrintToString(server.requests());
      const std::string said = run.out + run.err + read_file(events) + status.out + status.err;
      EXPECT_EQ(said.find(password), std::string::npos) << said;
      EXPECT_EQ(said.find("sync-user:"), std::string::npos) << said;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EachAnswer, WebdavHostileServer,
                         testing::Values(HostileAnswer::endless, HostileAnswer::trickle,
                                         HostileAnswer::cross_origin_redirect),
                         [](const testing::TestParamInfo<HostileAnswer>& answer) {
                           return std::string(name_of(answer.param));
                         });

}  // namespace
}  // namespace qv::test
