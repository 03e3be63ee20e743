// The few shapes of request the sync sends to a WebDAV server, and the shared rules they are
// built from: the client's time limit, basic authentication, the status rule and its message,
// the percent-encoding of folder and file names, making sure the remote folder exists level
// by level, putting a file, and listing the folder's files. Requests within one operation are
// strictly sequential; nothing is shared between operations.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/http_client.h"
#include "support/http_status_text.h"
#include "support/result.h"
#include "sync/url_userinfo.h"
#include "sync/webdav_settings.h"

namespace qv::sync {

// The time limit a client gets unless its maker sets one: 30 s, or what
// `set_default_webdav_request_limit` set for the whole process (a test runner's setting).
std::chrono::milliseconds default_webdav_request_limit();
void set_default_webdav_request_limit(std::chrono::milliseconds limit);

// One operation's client: every request it sends must be answered, body included, within
// the limit, and no answer may pass the size its kind is read for.
struct WebdavClient {
  std::chrono::milliseconds request_limit = default_webdav_request_limit();
  // The largest snapshot a restore downloads (1 GiB, lowered by tests).
  std::uint64_t max_snapshot_bytes = 1ULL << 30;
  // The largest folder listing read, and the most distinct names kept of it.
  std::uint64_t max_listing_bytes = 8ULL << 20;
  std::size_t max_listing_entries = 10000;
  // Answers that only their status is read of (a probe, MKCOL, PUT, DELETE): their bodies are
  // small error pages or a short multistatus.
  std::uint64_t max_status_reply_bytes = 1ULL << 20;
};

// Every kind of request the sync sends. Each goes out with the client's time limit, the cap of
// its kind on the answer, and redirects followed only on the server's own origin.
enum class WebdavRequestKind { probe, listing, make_folder, put, get, remove };
inline constexpr WebdavRequestKind kWebdavRequestKinds[] = {
    WebdavRequestKind::probe, WebdavRequestKind::listing, WebdavRequestKind::make_folder,
    WebdavRequestKind::put,   WebdavRequestKind::get,     WebdavRequestKind::remove};

// The properties a listing reads are named: some servers refuse an empty property request.
inline constexpr std::string_view kPropfindBody =
    R"(<?xml version="1.0" encoding="utf-8"?><propfind xmlns="DAV:"><prop><resourcetype/></prop></propfind>)";

inline constexpr std::string_view kPropfindContentType = "application/xml; charset=utf-8";

using http::status_text;

// 200 to 299 pass; otherwise `refused_message` (a message of the sync's list) with its
// "{status}" filled in: "list WebDAV collection failed with HTTP 404 Not Found".
Status check_http_status(int status, std::string_view refused_message);

// What a folder probe's refusal says when it is not about the folder at all: the server takes no
// PROPFIND there (405, 501) or refuses the request's body (415). Nothing for any other status.
std::optional<std::string> probe_refusal(int status, std::string_view url);

std::string percent_encode_path_segment(std::string_view segment);
// Empty pieces dropped, each piece encoded, joined by "/".
std::string encode_remote_path(std::string_view path);
std::string webdav_collection_url(const WebdavConnectionConfig& config);
std::string webdav_file_url(const WebdavConnectionConfig& config, std::string_view file_name);

// The one way a WebDAV request is made: the kind's method (PROPFIND with "Depth" 0 or 1 and the
// property request as XML), the client's limit, the kind's cap on the answer,
// same-origin redirects and, when the user name is not blank, basic auth.
http::Request webdav_request(const WebdavClient& client, const WebdavConnectionConfig& config,
                             WebdavRequestKind kind, std::string url);

// The status of an error answer whose connection broke off after its head: a server out of
// space may answer 507 part way through a body and drop the rest, and the answer is that status,
// not the broken connection. Nothing for a success, a redirect, or no head.
std::optional<int> refusal_before_break(const http::TransportError& error);

// Sends a request made by `webdav_request`; a transport failure (a refused redirect and an
// answer over its cap included) comes back as `failed_message` (a message of the sync's list)
// with the reason as its "{cause}", the URL's user information left out.
Result<http::Response> send_webdav(const http::Request& request, std::string_view failed_message);

// Every level of the remote path probed, and made with MKCOL when missing, outermost first.
Status ensure_webdav_collection(const WebdavClient& client, const WebdavConnectionConfig& config);

// PUT as application/octet-stream into the remote folder, from memory or as it is read.
Status put_webdav_file(const WebdavClient& client, const WebdavConnectionConfig& config,
                       std::string_view file_name, const std::string& bytes);
Status put_webdav_file(const WebdavClient& client, const WebdavConnectionConfig& config,
                       std::string_view file_name, const http::BodySource& body);

// The names of the files directly in the remote folder (PROPFIND Depth 1), decoded.
Result<std::vector<std::string>> list_webdav_files(const WebdavClient& client,
                                                   const WebdavConnectionConfig& config);

// DELETE of one file of the remote folder; 2xx and 404 pass.
Status delete_webdav_file(const WebdavClient& client, const WebdavConnectionConfig& config,
                          std::string_view file_name);

// The "href" texts of a multistatus answer, whatever the namespace prefix, in order, each
// trimmed; `visit` returns false to stop early.
void visit_multistatus_hrefs(std::string_view xml,
                             const std::function<bool(std::string_view href)>& visit);
std::vector<std::string> multistatus_hrefs(std::string_view xml);

}  // namespace qv::sync
