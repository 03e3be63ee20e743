/*
 * Passes one job-list query on to a single fixed address and returns the answer with its body
 * decoded to text. jobs_fetch_ncss first refuses an unconfigured site, then has
 * check_ncss_job_api_url compare the caller's address with the built-in one, and sends what
 * ncss_request builds from it. The host comes from ncss_site_host both in that check and in the
 * Referer header, so an override moves the two together. An HTTP error status is still a result,
 * not a failure.
 */
#include "jobs/ncss_fetch.h"

#include <chrono>
#include <mutex>
#include <utility>

#include "jobs/page_fetch.h"
#include "support/body_decoding.h"
#include "support/http_client.h"

namespace qv::jobs {
namespace {

constexpr std::size_t kMaxBodyBytes = 8u << 20;

// Guards host_override; readers copy the text out while they hold the lock.
std::mutex override_mutex;
std::optional<std::string> host_override;

// Parsed once, on first use. A built-in address that does not parse becomes an empty Url, whose
// empty host makes ncss_site_configured answer false.
const url::Url& configured_job_list_url() {
  static const url::Url parsed = [] {
    auto url = url::parse_url(QV_NCSS_JOB_LIST_URL);
    return url ? *url : url::Url{};
  }();
  return parsed;
}

std::string authority(const url::Url& address) {
  return address.port ? address.host + ":" + std::to_string(*address.port) : address.host;
}

}  // namespace

std::string ncss_site_host() {
  std::lock_guard lock(override_mutex);
  if (host_override) return *host_override;
  return authority(configured_job_list_url());
}

bool ncss_site_configured() {
  std::lock_guard lock(override_mutex);
  if (host_override) return true;
  const std::string& host = configured_job_list_url().host;
  return !host.empty() && !host.ends_with(".example");
}

void set_ncss_site_host_override(std::string host) {
  std::lock_guard lock(override_mutex);
  host_override = std::move(host);
}

void write_json(JsonWriter& out, const NcssFetchResult& result) {
  JsonObjectWriter object(out);
  object.member("status", result.status);
  object.member("body", result.body);
  object.member("contentType", result.content_type);
}

Result<url::Url> check_ncss_job_api_url(std::string_view text) {
  auto parsed = url::parse_url(text);
  if (!parsed) return failure(fill_message(kMalformedLinkBecause, "cause", parsed.error()));
  // Host and port are compared as one text, so the right host on another port is refused. The path
  // comes from the built-in address even under an override; the query is left unchecked.
  if (parsed->scheme != "https" || authority(*parsed) != ncss_site_host() ||
      parsed->path != configured_job_list_url().path || !parsed->username.empty() ||
      !parsed->password.empty()) {
    return failure(std::string(kNotNcssJobApi));
  }
  return std::move(*parsed);
}

http::Request ncss_request(const url::Url& address) {
  http::Request request;
  request.url = address.href();
  request.headers = {
      {"User-Agent",
       "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
       "Chrome/126.0.0.0 Safari/537.36"},
      {"Accept", "application/json, text/javascript, */*; q=0.01"},
      {"Accept-Language", "zh-CN,zh;q=0.9"},
      {"Referer", "https://" + ncss_site_host() + "/student/jobs/index.html"},
      {"X-Requested-With", "XMLHttpRequest"},
  };
  request.total_timeout = std::chrono::seconds(12);
  request.redirects = http::RedirectPolicy::refuse;
  request.max_body_bytes = kMaxBodyBytes;
  return request;
}

Result<NcssFetchResult> jobs_fetch_ncss(const JobsNcssFetchInput& input) {
  if (!ncss_site_configured()) return failure(std::string(kNcssSiteNotConfigured));
  const url::Url address = QV_TRY(check_ncss_job_api_url(input.url));
  auto reply = http::exchange(ncss_request(address));
  if (!reply) {
    const http::TransportError& error = reply.error();
    // Without a response head the site counts as unavailable; with one, the reply had begun and
    // failed later.
    if (!error.head) return failure(fill_message(kNcssUnavailable, "cause", error.text));
    const std::string cause =
        error.body_too_large ? std::string(kNcssResponseTooLarge) : error.text;
    return failure(fill_message(kNcssResponseFailed, "cause", cause));
  }
  const std::optional<std::string> content_type = plain_header_text(reply->header("Content-Type"));
  return NcssFetchResult{.status = static_cast<std::uint16_t>(reply->status),
                         .body = support::decode_body(reply->body, content_type.value_or("")),
                         .content_type = content_type};
}

}  // namespace qv::jobs
