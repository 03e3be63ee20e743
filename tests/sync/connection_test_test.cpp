/*
 * Runs the WebDAV connection test command against an Apache server and checks its result and the
 * requests left in the access log. The command reports trouble inside its result, as success false
 * with an error message, so even refusals go through call_ok. Each test starts the server first;
 * location, folder and password must be configured before the command can reach it.
 */
#include "sync/connection_test.h"

#include <gtest/gtest.h>

#include "sync_fixture.h"

namespace qv::test {
namespace {

using ConnectionTest = SyncWorkspace;

TEST_F(ConnectionTest, WritesAndRemovesTheTestFileMakingAMissingFolder) {
  if (!start()) return;
  configure("/dav", "new/folder");
  const auto result = call_ok("test_webdav_connection", JsonValue::object());
  EXPECT_EQ(result["success"], true);
  EXPECT_EQ(result["errorMessage"], nullptr);
  EXPECT_TRUE(result["latencyMs"].is_number_unsigned());
  std::vector<std::string> requests;
  for (const auto& line : server->access_log(7)) {
    requests.push_back(line.method + " " + std::to_string(line.status));
  }
  // Two missing path segments need two MKCOLs, parent before child, since WebDAV refuses to create
  // a folder whose parent is missing. The closing DELETE takes the test file away again.
  EXPECT_EQ(requests, (std::vector<std::string>{"PROPFIND 404", "PROPFIND 404", "MKCOL 201",
                                                "PROPFIND 404", "MKCOL 201", "PUT 201",
                                                "DELETE 204"}));
  EXPECT_FALSE(std::filesystem::exists(server->dav_folder() / "new" / "folder" /
                                       ".quorvane-webdav-test.txt"));
}

TEST_F(ConnectionTest, FailuresSayWhatTheServerRefused) {
  if (!start()) return;
  const auto unconfigured = call_ok("test_webdav_connection", JsonValue::object());
  EXPECT_EQ(unconfigured["errorMessage"], "WebDAV password is not configured");

  const struct {
    std::string location, remote_path, password, message;
  } cases[] = {
      // A folder that cannot take a file cannot take a snapshot either.
      {"/readonly", "ro", ApacheWebdav::kPassword,
       "write WebDAV test file failed with HTTP 405 Method Not Allowed"},
      {"/dav", "Q", "wrong",
       "WebDAV server refused the credentials or access for {url} (HTTP 401 Unauthorized)"},
      {"/plain", "static", ApacheWebdav::kPassword,
       "no WebDAV folder at {url}: the server does not accept WebDAV requests (HTTP 405 Method "
       "Not Allowed)"},
  };
  for (const auto& c : cases) {
    configure(c.location, c.remote_path, c.password);
    std::string message = c.message;
    // The server's address is known only at run time, so it replaces the five characters of {url}:
    // /dav with folder Q becomes the server's /dav URL followed by /Q.
    if (const auto at = message.find("{url}"); at != std::string::npos) {
      message.replace(at, 5, server->url(c.location) + "/" + c.remote_path);
    }
    const auto result = call_ok("test_webdav_connection", JsonValue::object());
    EXPECT_EQ(result["success"], false);
    EXPECT_EQ(result["errorMessage"], message);
  }
}

}  // namespace
}  // namespace qv::test
