// The few shapes of request the sync sends to a WebDAV server, and the shared rules they are
// built from: the client's time limit, basic authentication, the status rule and its message,
// the percent-encoding of folder and file names, making sure the remote folder exists level
// by level, putting a file, and listing the folder's files. Requests within one operation are
// strictly sequential; nothing is shared between operations.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/http_client.h"
#include "support/http_status_text.h"
#include "support/result.h"
#include "sync/webdav_settings.h"

namespace qv::sync {

// One operation's client: every request it sends must be answered, body included, within
// the limit (30 s, lowered by tests).
struct WebdavClient {
  std::chrono::milliseconds request_limit{30000};
  // The largest snapshot a restore downloads (1 GiB, lowered by tests).
  std::uint64_t max_snapshot_bytes = 1ULL << 30;
};

inline constexpr std::string_view kPropfindBody =
    R"(<?xml version="1.0" encoding="utf-8"?><propfind xmlns="DAV:"><prop></prop></propfind>)";

using http::status_text;

// 200 to 299 pass; otherwise "CONTEXT failed with HTTP 404 Not Found".
Status check_http_status(int status, std::string_view context);

std::string percent_encode_path_segment(std::string_view segment);
// Empty pieces dropped, each piece encoded, joined by "/".
std::string encode_remote_path(std::string_view path);
std::string webdav_collection_url(const WebdavConnectionConfig& config);
std::string webdav_file_url(const WebdavConnectionConfig& config, std::string_view file_name);

// A request to `url` with the client's limit and, when the user name is not blank, basic auth.
http::Request webdav_request(const WebdavClient& client, const WebdavConnectionConfig& config,
                             std::string method, std::string url);
// PROPFIND with "Depth" and the empty property request (no content type of its own).
http::Request webdav_propfind(const WebdavClient& client, const WebdavConnectionConfig& config,
                              std::string url, std::string_view depth);

// Every level of the remote path probed, and made with MKCOL when missing, outermost first.
Status ensure_webdav_collection(const WebdavClient& client, const WebdavConnectionConfig& config);

// PUT as application/octet-stream into the remote folder.
Status put_webdav_file(const WebdavClient& client, const WebdavConnectionConfig& config,
                       std::string_view file_name, const std::string& bytes);

// The names of the files directly in the remote folder (PROPFIND Depth 1), decoded.
Result<std::vector<std::string>> list_webdav_files(const WebdavClient& client,
                                                   const WebdavConnectionConfig& config);

// DELETE of one file of the remote folder; 2xx and 404 pass.
Status delete_webdav_file(const WebdavClient& client, const WebdavConnectionConfig& config,
                          std::string_view file_name);

// The "href" texts of a multistatus answer, whatever the namespace prefix.
std::vector<std::string> multistatus_hrefs(std::string_view xml);

}  // namespace qv::sync
