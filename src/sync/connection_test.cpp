/*
 * Tries, in order, what storing a snapshot asks of a WebDAV server and turns the outcome into one
 * record. run_steps probes the folder, lets judge_probe decide whether to go on, then writes and
 * deletes one file; the first step that fails returns its message and the later ones are not
 * tried. run_webdav_connection_test times the steps and puts that message into the result.
 */
#include "sync/connection_test.h"

#include <chrono>

#include "support/clock.h"
#include "sync/sync_messages.h"

namespace qv::sync {
namespace {

// What a probe's status says about the folder: 2xx goes on, 404 has it made, and anything else
// is worded for what it means rather than as a missing folder.
Status judge_probe(int status, const std::string& url, const WebdavClient& client,
                   const WebdavConnectionConfig& config) {
  if (status >= 200 && status <= 299) return {};
  // The outcome of making the folder becomes the outcome of the probe, so run_steps reaches the
  // write only if this succeeds.
  if (status == 404) return ensure_webdav_collection(client, config);
  if (status == 401 || status == 403) {
    return failure(fill_message(kCredentialsRefused, {{"url", url_without_userinfo(url)},
                                                      {"status", status_text(status)}}));
  }
  // The cases run from specific to general: a status that no branch above took gets
  // probe_refusal's wording if it has one, and the generic one otherwise.
  if (auto refused = probe_refusal(status, url)) return failure(std::move(*refused));
  return check_http_status(status, kProbeFolderStatus);
}

Status run_steps(platform::AppHandle& app, const WebdavClient& client) {
  const WebdavConnectionConfig config = QV_TRY(load_webdav_connection_config(app));
  const std::string folder_url = webdav_collection_url(config);
  const auto probe = QV_TRY(send_webdav(
      webdav_request(client, config, WebdavRequestKind::probe, folder_url), kProbeFolderFailed));
  QV_TRY_STATUS(judge_probe(probe.status, folder_url, client, config));

  const std::string file_url = webdav_file_url(config, kWebdavTestFileName);
  http::Request put = webdav_request(client, config, WebdavRequestKind::put, file_url);
  put.headers.push_back({"Content-Type", "text/plain"});
  put.body = "Quorvane WebDAV test " + std::to_string(QV_TRY(now_epoch_ms()));
  const auto written = QV_TRY(send_webdav(put, kWriteTestFileFailed));
  // A folder that refuses the write (405 included) cannot hold snapshots.
  QV_TRY_STATUS(check_http_status(written.status, kWriteTestFileStatus));

  const auto removed = QV_TRY(send_webdav(
      webdav_request(client, config, WebdavRequestKind::remove, file_url), kDeleteTestFileFailed));
  // 404 passes because all that matters is that the file is gone. Another status fails the test
  // although the write worked, and the file may stay behind; its fixed name makes the next run
  // write to the same place.
  if (removed.status == 404 || (removed.status >= 200 && removed.status <= 299)) return {};
  return failure(fill_message(kDeleteTestFileStatus, "status", status_text(removed.status)));
}

}  // namespace

void write_json(JsonWriter& out, const WebdavConnectionTestResult& result) {
  JsonObjectWriter object(out);
  object.member("success", result.success);
  object.member("latencyMs", result.latency_ms);
  object.member("errorMessage", result.error_message);
}

WebdavConnectionTestResult run_webdav_connection_test(platform::AppHandle& app,
                                                      const WebdavClient& client) {
  const auto started = std::chrono::steady_clock::now();
  const Status outcome = run_steps(app, client);
  WebdavConnectionTestResult result;
  result.success = outcome.has_value();
  if (!outcome) result.error_message = outcome.error();
  // The time covers every step tried, loading the settings included, and is taken for a failed run
  // too. The steady clock ignores changes of the system time, and the cast drops fractions: 1.9 ms
  // gives 1.
  result.latency_ms =
      static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now() - started)
                                     .count());
  return result;
}

WebdavConnectionTestResult test_webdav_connection(platform::AppHandle& app) {
  return run_webdav_connection_test(app, WebdavClient{});
}

}  // namespace qv::sync
