/*
 * Checks the WebDAV request functions in three ways: helpers for URLs, status messages and
 * multistatus XML are called directly, a scripted hostile server gives answers a real one seldom
 * gives, and a real Apache serves whole exchanges. The Apache tests share a fixture that starts
 * the server, and they compare what a call returns with what Apache logged or left on disk. Log
 * lines add up within a test until the log is cleared, so the number a check waits for counts the
 * earlier requests too. Most error texts are compared word for word, so rewording a client message
 * breaks tests here.
 */
#include "sync/webdav_requests.h"

#include <gtest/gtest.h>

#include <cstring>

#include "doubles/hostile_dav_server.h"
#include "sync/sync_messages.h"
#include "test_support/apache_webdav.h"
#include "test_support/scoped_data_home.h"

namespace qv::sync {
namespace {

using test::AccessLogLine;
using test::ApacheWebdav;

// The remote path is the second parameter but the third member of the struct, after the user name.
// Both are strings, so swapping them would still compile.
WebdavConnectionConfig config_for(const std::string& server, std::string remote_path,
                                  std::string user = ApacheWebdav::kUser,
                                  std::string password = ApacheWebdav::kPassword) {
  return WebdavConnectionConfig{server, std::move(user), std::move(remote_path),
                                std::move(password)};
}

std::vector<std::string> method_and_target(const std::vector<AccessLogLine>& log) {
  std::vector<std::string> requests;
  for (const auto& line : log) requests.push_back(line.method + " " + line.target);
  return requests;
}

TEST(WebdavUrls, EncodeEachSegmentAndJoinWithSingleSlashes) {
  const struct {
    std::string server;
    std::string remote_path;
    std::string file;
    std::string url;
  } cases[] = {
      {"https://h/dav", "a b/简历", "", "https://h/dav/a%20b/%E7%AE%80%E5%8E%86"},
      {"https://h/dav///", "//a//b/", "", "https://h/dav/a/b"},
      {"https://h", "Az09-._~!é", "", "https://h/Az09-._~%21%C3%A9"},
      {"https://h", "Quorvane", "latest.json", "https://h/Quorvane/latest.json"},
      {"https://h", "Q", "x y/z.json", "https://h/Q/x%20y/z.json"},
      {"https://h", "//", "", "https://h/"},
  };
  for (const auto& c : cases) {
    const auto config = config_for(c.server, c.remote_path);
    EXPECT_EQ(c.file.empty() ? webdav_collection_url(config) : webdav_file_url(config, c.file),
              c.url);
  }
}

TEST(WebdavStatus, MessagesNameCodeAndPhrase) {
  EXPECT_TRUE(check_http_status(207, kUploadSnapshotStatus));
  EXPECT_TRUE(check_http_status(204, kUploadSnapshotStatus));
  EXPECT_EQ(check_http_status(413, kUploadSnapshotStatus).error(),
            "upload WebDAV snapshot failed with HTTP 413 Payload Too Large");
  // A redirect is a failure like any other: 301 is reported with its phrase, just as 413 is. The
  // second argument supplies the words before the code.
  EXPECT_EQ(check_http_status(301, kDeleteFileStatus).error(),
            "delete WebDAV file failed with HTTP 301 Moved Permanently");
  EXPECT_EQ(status_text(599), "599 <unknown status code>");
  EXPECT_EQ(status_text(418), "418 I'm a teapot");
  EXPECT_EQ(status_text(203), "203 Non Authoritative Information");
}

TEST(WebdavMultistatus, HrefsWhateverThePrefix) {
  const std::string xml =
      R"(<?xml version="1.0"?><D:multistatus xmlns:D="DAV:"><D:response><D:href>/dav/Q/</D:href>)"
      R"(</D:response><D:response><D:href>/dav/Q/a%20b.json</D:href></D:response>)"
      R"(<response xmlns="DAV:"><href> /dav/Q/c.json </href></response></D:multistatus>)";
  // Hrefs come back in document order with the blanks around them trimmed, but still
  // percent-encoded: %20 stays as it is.
  EXPECT_EQ(multistatus_hrefs(xml),
            (std::vector<std::string>{"/dav/Q/", "/dav/Q/a%20b.json", "/dav/Q/c.json"}));
}

// A listing that names one file over and over and more files than are kept: each name once,
// and no more names than the client keeps, so neither a fallback nor a pruning runs away.
TEST(WebdavListing, KeepsEachNameOnceAndAtMostTheClientsNumber) {
  std::string listing = R"(<?xml version="1.0"?><D:multistatus xmlns:D="DAV:">)";
  const auto entry = [&](const std::string& href) {
    listing += "<D:response><D:href>" + href + "</D:href></D:response>";
  };
  // The folder's own entry, which must not come back as a file name.
  entry("/Q/");
  // Together the loops write 21 file entries with 19 distinct names. Under the limit of 5 set
  // below, names 1 to 5 must survive; if repeats used up the limit, it would be reached at 1, 1,
  // 1, 2, 3 and names 4 and 5 would be lost.
  for (int i = 0; i < 3; ++i) entry("/Q/quorvane-snapshot-1.json");
  for (int i = 2; i < 20; ++i) entry("/Q/quorvane-snapshot-" + std::to_string(i) + ".json");
  listing += "</D:multistatus>";
  test::HostileDavServer server({"NONE", ""}, test::HostileAnswer::endless, "", listing);
  WebdavClient client;
  client.max_listing_entries = 5;
  const auto names = list_webdav_files(client, config_for(server.base_url(), "Q"));
  ASSERT_TRUE(names) << names.error();
  EXPECT_EQ(*names,
            (std::vector<std::string>{"quorvane-snapshot-1.json", "quorvane-snapshot-2.json",
                                      "quorvane-snapshot-3.json", "quorvane-snapshot-4.json",
                                      "quorvane-snapshot-5.json"}));
}

// A probe refused as such is reported as that refusal, by the walk and by the connection test's
// own probe alike, and no MKCOL is sent after it.
TEST(WebdavProbeRefusal, IsReportedAsWhatItIsNotAsAMissingFolder) {
  const struct {
    int status;
    std::string message;
  } cases[] = {
      {415, "the WebDAV server at {url} refused the folder probe's XML request (HTTP 415 "
            "Unsupported Media Type)"},
      {405, "no WebDAV folder at {url}: the server does not accept WebDAV requests (HTTP 405 "
            "Method Not Allowed)"},
  };
  for (const auto& c : cases) {
    test::HostileDavServer server({"PROPFIND", "0"}, test::HostileAnswer::error_status, "", "",
                                  c.status);
    std::string message = c.message;
    // The server's address is known only once it runs, so the table holds a five-character
    // placeholder. Each message in the table must contain it, since replace throws when find
    // returns npos.
    message.replace(message.find("{url}"), 5, server.base_url() + "/Q");
    // Two levels are asked for, but the walk has to stop at the first: the message names /Q, and R
    // is never probed.
    const Status walked =
        ensure_webdav_collection(WebdavClient{}, config_for(server.base_url(), "Q/R"));
    ASSERT_FALSE(walked) << c.status;
    EXPECT_EQ(walked.error(), message);
    EXPECT_EQ(server.requests(), std::vector<std::string>{"PROPFIND /Q"});
  }
}

// A server that runs out of space answers 507 part way through the body and closes the
// connection on the rest: the answer is its status, however the client's writes then fail.
TEST(WebdavPut, AStatusAnsweredMidBodyIsTheFailure) {
  test::HostileDavServer server({"PUT", ""}, test::HostileAnswer::error_status_mid_body, "", "",
                                507);
  const auto config = config_for(server.base_url(), "Q");
  // 32 MiB, far more than socket buffers usually take in at once, so the client is still writing
  // when the status arrives.
  const std::string bytes(32 << 20, 'x');
  EXPECT_EQ(put_webdav_file(WebdavClient{}, config, "s.json", bytes).error(),
            "upload WebDAV snapshot failed with HTTP 507 Insufficient Storage");
  // The upload's own way: the body read piece by piece as it goes.
  std::size_t sent = 0;
  http::BodySource streamed;
  streamed.size = bytes.size();
  // Hands out at most capacity bytes and moves sent forward. sent never passes the body's size, so
  // the subtraction cannot wrap, and at the end the piece is 0 bytes.
  streamed.read = [&](char* buffer, std::size_t capacity) -> Result<std::size_t> {
    const std::size_t piece = std::min(capacity, bytes.size() - sent);
    std::memcpy(buffer, bytes.data() + sent, piece);
    sent += piece;
    return piece;
  };
  // Starts the body again from its first byte, which a request sent a second time would need.
  streamed.rewind = [&]() -> Status {
    sent = 0;
    return {};
  };
  EXPECT_EQ(put_webdav_file(WebdavClient{}, config, "s.json", streamed).error(),
            "upload WebDAV snapshot failed with HTTP 507 Insufficient Storage");
}

// gtest builds a new fixture, and so a new Apache, for each test, which is why the expected log
// counts start from nothing. A failed assertion in SetUp keeps the test body from running against
// a server that did not start.
struct WebdavRequestsTest : testing::Test {
  ApacheWebdav server;
  WebdavClient client{std::chrono::milliseconds(10000)};
  void SetUp() override { ASSERT_EQ(server.failure(), ""); }
};

TEST_F(WebdavRequestsTest, WalkProbesAsXmlAndMakesEachLevelWithoutAContentType) {
  const auto config = config_for(server.url("/dav"), "a b/简历/c");
  ASSERT_TRUE(ensure_webdav_collection(client, config));
  // Three missing levels cost a probe and an MKCOL each, hence six lines. The call waits for them
  // because Apache may log a request after the client already has its answer.
  const auto log = server.access_log(6);
  EXPECT_EQ(
      method_and_target(log),
      (std::vector<std::string>{
          "PROPFIND /dav/a%20b", "MKCOL /dav/a%20b/", "PROPFIND /dav/a%20b/%E7%AE%80%E5%8E%86",
          "MKCOL /dav/a%20b/%E7%AE%80%E5%8E%86/", "PROPFIND /dav/a%20b/%E7%AE%80%E5%8E%86/c",
          "MKCOL /dav/a%20b/%E7%AE%80%E5%8E%86/c/"}));
  for (const auto& line : log) {
    // A probe's body says it is XML (some servers refuse it otherwise); MKCOL has no body.
    EXPECT_EQ(line.content_type,
              line.method == "PROPFIND" ? "application/xml; charset=utf-8" : "-")
        << line.method;
    EXPECT_EQ(line.user, ApacheWebdav::kUser);
  }
  // Depth 0 asks about the folder itself and not its contents.
  EXPECT_EQ(log[0].depth, "0");
  EXPECT_EQ(log[1].status, 201);
  EXPECT_TRUE(std::filesystem::is_directory(server.dav_folder() / "a b" / "简历" / "c"));

  // Clearing comes after the wait for six lines; a line of the first walk written later would be
  // counted in the second.
  server.clear_access_log();
  ASSERT_TRUE(ensure_webdav_collection(client, config));
  const auto again = server.access_log(3);
  ASSERT_EQ(again.size(), 3u) << "existing levels cost one probe each";
  for (const auto& line : again) EXPECT_EQ(line.status, 207);
}

TEST_F(WebdavRequestsTest, WalkFailuresNameTheLevelAndTheMkcolStatus) {
  // A folder that refuses the probe itself is no missing folder: no MKCOL is tried.
  EXPECT_EQ(ensure_webdav_collection(client, config_for(server.url("/plain"), "p/q")).error(),
            "no WebDAV folder at " + server.url("/plain") +
                "/p: the server does not accept WebDAV requests (HTTP 405 Method Not Allowed)");
  // Unlike the 405 above, a 401 on the probe does not end the walk: MKCOL is still tried, and its
  // status is the one reported.
  EXPECT_EQ(
      ensure_webdav_collection(client, config_for(server.url("/dav"), "x", "sync-user", "bad"))
          .error(),
      "failed to create WebDAV collection 'x' — ensure the folder exists on the server and "
      "you have write permission (HTTP 401 Unauthorized)");
  // One line from the walk under /plain, which never got to q, and two from the walk with the bad
  // password.
  EXPECT_EQ(method_and_target(server.access_log(3)),
            (std::vector<std::string>{"PROPFIND /plain/p", "PROPFIND /dav/x", "MKCOL /dav/x/"}));
  // With no HTTP answer there is no status to name, so only the start of the message is compared;
  // the rest is the transport's own wording.
  const auto unreachable = ensure_webdav_collection(client, config_for("http://127.0.0.1:1", "x"));
  EXPECT_TRUE(unreachable.error().starts_with("failed to probe WebDAV collection: "))
      << unreachable.error();
}

TEST_F(WebdavRequestsTest, PutSendsBytesAsOctetStreamAndAuthOnlyWithAUserName) {
  auto config = config_for(server.url("/dav"), "Q");
  ASSERT_TRUE(ensure_webdav_collection(client, config));
  // The explicit length keeps the zero byte; built from the literal alone, the string would end
  // after "a".
  ASSERT_TRUE(put_webdav_file(client, config, "f.json", std::string("a\0b", 3)));
  EXPECT_EQ(test::read_file(server.dav_folder() / "Q" / "f.json"), std::string("a\0b", 3));
  EXPECT_EQ(server.access_log(3).back().content_type, "application/octet-stream");

  // A blank user name counts as none: the request goes out without an Authorization header, logged
  // as "-", and Apache answers 401.
  config.username = " ";
  EXPECT_EQ(put_webdav_file(client, config, "g.json", "x").error(),
            "upload WebDAV snapshot failed with HTTP 401 Unauthorized");
  EXPECT_EQ(server.access_log(4).back().authorization, "-");

  // The folder readonly/ro exists from the start, so the 405 comes from the method being
  // disallowed and not from a missing folder.
  const auto readonly = config_for(server.url("/readonly"), "ro");
  EXPECT_EQ(put_webdav_file(client, readonly, "f.json", "x").error(),
            "upload WebDAV snapshot failed with HTTP 405 Method Not Allowed");
}

TEST_F(WebdavRequestsTest, ListsAndDeletesFilesOfTheFolder) {
  const auto config = config_for(server.url("/dav"), "L");
  ASSERT_TRUE(ensure_webdav_collection(client, config));
  ASSERT_TRUE(put_webdav_file(client, config, "a b.json", "1"));
  ASSERT_TRUE(put_webdav_file(client, config, "c.json", "2"));
  auto names = list_webdav_files(client, config);
  ASSERT_TRUE(names) << names.error();
  // The order of a server's listing is not fixed, so the names are sorted before comparing. "a
  // b.json" also shows that names come back decoded, unlike raw hrefs.
  std::sort(names->begin(), names->end());
  EXPECT_EQ(*names, (std::vector<std::string>{"a b.json", "c.json"}));
  ASSERT_TRUE(delete_webdav_file(client, config, "a b.json"));
  EXPECT_TRUE(delete_webdav_file(client, config, "a b.json")) << "a missing file is gone already";
  EXPECT_EQ(list_webdav_files(client, config).value(), std::vector<std::string>{"c.json"});
}

}  // namespace
}  // namespace qv::sync
