#include "sync/webdav_requests.h"

#include <atomic>
#include <unordered_set>
#include <utility>

#include "support/percent_decode.h"
#include "support/percent_encode.h"
#include "support/unicode_trim.h"
#include "sync/sync_messages.h"

namespace qv::sync {
namespace {

bool is_success(int status) { return status >= 200 && status <= 299; }

std::vector<std::string_view> path_segments(std::string_view path) {
  std::vector<std::string_view> segments;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view piece = path.substr(0, slash);
    if (!piece.empty()) segments.push_back(piece);
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return segments;
}

std::string server_base(const WebdavConnectionConfig& config) {
  std::string_view base = config.server_url;
  while (!base.empty() && base.back() == '/') base.remove_suffix(1);
  return std::string(base);
}

std::atomic<std::int64_t> default_limit_ms{30000};

Result<int> send_for_status(const http::Request& request, std::string_view failed_message) {
  return QV_TRY(send_webdav(request, failed_message)).status;
}

const char* method_of(WebdavRequestKind kind) {
  switch (kind) {
    case WebdavRequestKind::probe:
    case WebdavRequestKind::listing:
      return "PROPFIND";
    case WebdavRequestKind::make_folder:
      return "MKCOL";
    case WebdavRequestKind::put:
      return "PUT";
    case WebdavRequestKind::get:
      return "GET";
    case WebdavRequestKind::remove:
      return "DELETE";
  }
  return "GET";
}

std::uint64_t reply_cap(const WebdavClient& client, WebdavRequestKind kind) {
  switch (kind) {
    case WebdavRequestKind::listing:
      return client.max_listing_bytes;
    case WebdavRequestKind::get:
      return client.max_snapshot_bytes;
    case WebdavRequestKind::probe:
    case WebdavRequestKind::make_folder:
    case WebdavRequestKind::put:
    case WebdavRequestKind::remove:
      return client.max_status_reply_bytes;
  }
  return client.max_status_reply_bytes;
}

}  // namespace

std::chrono::milliseconds default_webdav_request_limit() {
  return std::chrono::milliseconds(default_limit_ms.load());
}

void set_default_webdav_request_limit(std::chrono::milliseconds limit) {
  default_limit_ms.store(limit.count());
}

Status check_http_status(int status, std::string_view refused_message) {
  if (is_success(status)) return {};
  return failure(fill_message(refused_message, "status", status_text(status)));
}

std::optional<int> refusal_before_break(const http::TransportError& error) {
  if (error.redirect_refused || !error.head || error.head->status < 400) return std::nullopt;
  return error.head->status;
}

std::optional<std::string> probe_refusal(int status, std::string_view url) {
  const auto refusal = [&](std::string_view message) {
    return fill_message(message,
                        {{"url", url_without_userinfo(url)}, {"status", status_text(status)}});
  };
  if (status == 405 || status == 501) return refusal(kNoWebdavFolder);
  if (status == 415) return refusal(kProbeBodyRefused);
  return std::nullopt;
}

std::string percent_encode_path_segment(std::string_view segment) {
  return support::percent_encode_unreserved(segment);
}

std::string encode_remote_path(std::string_view path) {
  std::string encoded;
  for (const std::string_view segment : path_segments(path)) {
    if (!encoded.empty()) encoded.push_back('/');
    encoded += percent_encode_path_segment(segment);
  }
  return encoded;
}

std::string webdav_collection_url(const WebdavConnectionConfig& config) {
  std::string url = server_base(config);
  if (!config.remote_path.empty()) url += "/" + encode_remote_path(config.remote_path);
  return url;
}

std::string webdav_file_url(const WebdavConnectionConfig& config, std::string_view file_name) {
  std::string url = webdav_collection_url(config);
  if (!file_name.empty()) url += "/" + encode_remote_path(file_name);
  return url;
}

http::Request webdav_request(const WebdavClient& client, const WebdavConnectionConfig& config,
                             WebdavRequestKind kind, std::string url) {
  http::Request request;
  request.method = method_of(kind);
  request.url = std::move(url);
  request.total_timeout = client.request_limit;
  request.max_body_bytes = reply_cap(client, kind);
  // Anywhere else would get the credentials' use and the snapshot, the database in the clear.
  request.redirects = http::RedirectPolicy::same_origin;
  if (!support::trim_unicode_whitespace(config.username).empty()) {
    request.basic_auth = http::BasicAuth{config.username, config.password};
  }
  if (kind == WebdavRequestKind::probe || kind == WebdavRequestKind::listing) {
    request.headers.push_back({"Depth", kind == WebdavRequestKind::probe ? "0" : "1"});
    // Some servers refuse an XML body that does not say what it is (415).
    request.headers.push_back({"Content-Type", std::string(kPropfindContentType)});
    request.body = std::string(kPropfindBody);
  }
  if (kind != WebdavRequestKind::put) request.label_untyped_body_as_form = false;
  return request;
}

Result<http::Response> send_webdav(const http::Request& request, std::string_view failed_message) {
  auto response = http::exchange(request);
  if (response) return std::move(*response);
  if (const auto refused = refusal_before_break(response.error())) {
    http::Response answered;
    answered.status = *refused;
    return answered;
  }
  if (response.error().body_too_large) {
    const std::string too_large =
        fill_message(kAnswerTooLarge, {{"method", request.method},
                                       {"url", url_without_userinfo(request.url)},
                                       {"limit", std::to_string(*request.max_body_bytes)}});
    return failure(fill_message(failed_message, "cause", too_large));
  }
  return failure(fill_message(failed_message, "cause",
                              without_userinfo_of(std::move(response.error().text), request.url)));
}

Status ensure_webdav_collection(const WebdavClient& client, const WebdavConnectionConfig& config) {
  const std::string base = server_base(config);
  std::string so_far;
  for (const std::string_view segment : path_segments(config.remote_path)) {
    if (!so_far.empty()) so_far.push_back('/');
    so_far += segment;
    const std::string url = base + "/" + encode_remote_path(so_far);
    const http::Request probe = webdav_request(client, config, WebdavRequestKind::probe, url);
    const int probed = QV_TRY(send_for_status(probe, kProbeFolderFailed));
    if (is_success(probed)) continue;
    if (auto refused = probe_refusal(probed, url)) return failure(std::move(*refused));

    // A collection's own address ends in a slash; some servers refuse MKCOL without it (409).
    const http::Request mkcol =
        webdav_request(client, config, WebdavRequestKind::make_folder, url + "/");
    const int made = QV_TRY(send_for_status(mkcol, kCreateFolderFailed));
    if (is_success(made)) continue;
    // Some servers refuse MKCOL on a folder that another client made meanwhile.
    if (made == 405 || made == 409) {
      const int verified = QV_TRY(send_for_status(probe, kVerifyFolderFailed));
      if (is_success(verified)) continue;
    }
    return failure(
        fill_message(kCreateFolderRefused, {{"folder", so_far}, {"status", status_text(made)}}));
  }
  return {};
}

namespace {

Status put_request(const WebdavClient& client, const WebdavConnectionConfig& config,
                   std::string_view file_name, std::string bytes, const http::BodySource* body) {
  http::Request put =
      webdav_request(client, config, WebdavRequestKind::put, webdav_file_url(config, file_name));
  put.headers.push_back({"Content-Type", "application/octet-stream"});
  put.body = std::move(bytes);
  put.body_source = body;
  const int status = QV_TRY(send_for_status(put, kUploadSnapshotFailed));
  return check_http_status(status, kUploadSnapshotStatus);
}

}  // namespace

Status put_webdav_file(const WebdavClient& client, const WebdavConnectionConfig& config,
                       std::string_view file_name, const std::string& bytes) {
  return put_request(client, config, file_name, bytes, nullptr);
}

Status put_webdav_file(const WebdavClient& client, const WebdavConnectionConfig& config,
                       std::string_view file_name, const http::BodySource& body) {
  return put_request(client, config, file_name, {}, &body);
}

Result<std::vector<std::string>> list_webdav_files(const WebdavClient& client,
                                                   const WebdavConnectionConfig& config) {
  const std::string folder_url = webdav_collection_url(config);
  // The folder's own address, with its slash.
  const http::Request listing =
      webdav_request(client, config, WebdavRequestKind::listing, folder_url + "/");
  const auto response = QV_TRY(send_webdav(listing, kListFolderFailed));
  QV_TRY_STATUS(check_http_status(response.status, kListFolderStatus));
  std::vector<std::string> names;
  // A name listed again (a hostile or broken server) would be fetched or deleted again.
  std::unordered_set<std::string> seen;
  visit_multistatus_hrefs(response.body, [&](std::string_view path) {
    // The folder itself is listed too, with its trailing slash; sub-folders likewise.
    if (path.empty() || path.back() == '/') return true;
    const std::size_t slash = path.rfind('/');
    std::string name =
        support::percent_decode(slash == std::string_view::npos ? path : path.substr(slash + 1));
    if (seen.insert(name).second) names.push_back(std::move(name));
    return names.size() < client.max_listing_entries;
  });
  return names;
}

Status delete_webdav_file(const WebdavClient& client, const WebdavConnectionConfig& config,
                          std::string_view file_name) {
  const http::Request request =
      webdav_request(client, config, WebdavRequestKind::remove, webdav_file_url(config, file_name));
  const int status = QV_TRY(send_for_status(request, kDeleteFileFailed));
  if (status == 404) return {};
  return check_http_status(status, kDeleteFileStatus);
}

void visit_multistatus_hrefs(std::string_view xml,
                             const std::function<bool(std::string_view href)>& visit) {
  std::size_t at = 0;
  while ((at = xml.find('<', at)) != std::string_view::npos) {
    const std::size_t end = xml.find('>', at);
    if (end == std::string_view::npos) break;
    std::string_view tag = xml.substr(at + 1, end - at - 1);
    at = end + 1;
    const std::size_t colon = tag.find(':');
    const std::string_view local = colon == std::string_view::npos ? tag : tag.substr(colon + 1);
    if (local != "href") continue;
    const std::string closing = "</" + std::string(tag) + ">";
    const std::size_t close = xml.find(closing, at);
    if (close == std::string_view::npos) break;
    if (!visit(support::trim_unicode_whitespace(xml.substr(at, close - at)))) return;
    at = close + closing.size();
  }
}

std::vector<std::string> multistatus_hrefs(std::string_view xml) {
  std::vector<std::string> hrefs;
  visit_multistatus_hrefs(xml, [&](std::string_view href) {
    hrefs.emplace_back(href);
    return true;
  });
  return hrefs;
}

}  // namespace qv::sync
