/*
 * Fetches a page by sending single requests in a loop, where each round either ends the call or
 * replaces the current address with a checked redirect target. The callback on the response head
 * tells the two apart: it records a 3xx head and stops the transfer. A final reply must then pass
 * two checks before it is returned: no content coding, and shown text that is mostly readable
 * after decoding. One deadline, set before the first request, spans the rounds.
 */
#include "jobs/page_fetch.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "jobs/job_messages.h"
#include "jobs/page_shown_text.h"
#include "jobs/public_address_guard.h"
#include "support/body_decoding.h"
#include "support/http_client.h"

namespace qv::jobs {
namespace {

using Clock = std::chrono::steady_clock;

// Stops the transfer at a redirect's head: its body is never read.
constexpr std::string_view kRedirectSeen = "redirect";

http::Request page_request(const url::Url& address, std::chrono::milliseconds timeout,
                           const PageFetchLimits& limits) {
  http::Request request;
  request.url = address.href();
  request.headers = {
      {"User-Agent",
       "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
       "Chrome/131.0.0.0 Safari/537.36"},
      {"Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"},
      {"Accept-Language", "zh-CN,zh;q=0.9,en;q=0.8"},
  };
  request.total_timeout = timeout;
  // The client must not follow a redirect itself, or the target would be requested without passing
  // check_public_page_url.
  request.redirects = http::RedirectPolicy::refuse;
  request.use_proxies = false;
  request.check_address = check_connect_address;
  request.max_body_bytes = limits.max_body_bytes;
  return request;
}

// The request asks for no content coding, so a coded body arrives unasked; handing its bytes
// on as text would show the user compressed noise.
std::optional<std::string> unasked_content_coding(const http::Response& reply) {
  const std::optional<std::string> header = reply.header("Content-Encoding");
  if (!header) return std::nullopt;
  // A header that is not plain text still counts as a coding, named "unknown". The name is
  // compared without blanks and in lower case, so " GZip" is reported as "gzip" and "Identity"
  // passes.
  const std::string coding = plain_header_text(header).value_or("unknown");
  std::string name;
  for (char c : coding) {
    if (c != ' ' && c != '\t')
      name.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  }
  if (name.empty() || name == "identity") return std::nullopt;
  return name;
}

// The view may point into the error, so it must be used while the error is alive.
std::string_view body_failure_cause(const http::TransportError& error) {
  if (error.body_too_large) return kPageBodyTooLarge;
  if (error.timed_out) return kPageBodyTimedOut;
  return error.text;
}

std::string body_failure(std::string_view cause) {
  return fill_message(kPageBodyFailed, "cause", cause);
}

}  // namespace

std::optional<std::string> plain_header_text(const std::optional<std::string>& value) {
  if (!value) return std::nullopt;
  for (char c : *value) {
    const auto b = static_cast<unsigned char>(c);
    if (b != '\t' && (b < 0x20 || b > 0x7E)) return std::nullopt;
  }
  return value;
}

void write_json(JsonWriter& out, const PageFetchResult& result) {
  JsonObjectWriter object(out);
  object.member("status", result.status);
  object.member("body", result.body);
  object.member("contentType", result.content_type);
  object.member("finalUrl", result.final_url);
}

Result<PageFetchResult> fetch_public_page(const std::string& url, const PageFetchLimits& limits) {
  url::Url current = QV_TRY(check_public_page_url(url));
  const Clock::time_point deadline = Clock::now() + limits.overall;
  for (int request_number = 1;; ++request_number) {
    // The time left also shortens the request's own limit: with the defaults, a request starting
    // 20 s into the call gets 10 s instead of 15 s. Less than one millisecond left rounds down to
    // zero and ends the call.
    const auto remaining =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (remaining.count() <= 0) return failure(std::string(kPageTooSlow));
    http::Request request = page_request(current, std::min(limits.per_request, remaining), limits);
    std::optional<http::ResponseHead> redirect;
    request.on_response_head = [&redirect](const http::ResponseHead& head) -> Status {
      if (head.status < 300 || head.status > 399) return {};
      redirect = head;
      return failure(std::string(kRedirectSeen));
    };
    auto reply = http::exchange(request);
    // Tested before the reply, because stopping at a redirect also makes the exchange fail; the
    // recorded head shows that this failure was intended.
    if (!redirect) {
      if (!reply) {
        const http::TransportError& error = reply.error();
        if (error.address_refused) return failure(std::string(kNotPublicPage));
        // A head without a finished reply means that the page answered and its body failed, which
        // gets its own message, ahead of the plain timeout.
        if (error.head) return failure(body_failure(body_failure_cause(error)));
        if (error.timed_out) return failure(std::string(kPageTooSlow));
        return failure(std::string(kPageUnreachable));
      }
      if (const auto coding = unasked_content_coding(*reply)) {
        return failure(body_failure(fill_message(kPageBodyCompressed, "coding", *coding)));
      }
      const std::optional<std::string> content_type =
          plain_header_text(reply->header("Content-Type"));
      std::string body = support::decode_body(reply->body, content_type.value_or(""));
      // Tags and scripts are left out for this judgement only; the caller receives the whole
      // decoded body.
      if (support::mostly_unreadable(page_shown_text(body, content_type.value_or("")))) {
        return failure(body_failure(kPageBodyUnreadable));
      }
      return PageFetchResult{.status = static_cast<std::uint16_t>(reply->status),
                             .body = std::move(body),
                             .content_type = content_type.value_or(""),
                             .final_url = current.href()};
    }
    const std::optional<std::string> location = plain_header_text(redirect->header("Location"));
    if (!location) return failure(std::string(kPageBadRedirect));
    // A relative Location is resolved against the address just requested, so the base moves along
    // with each hop.
    auto target = url::parse_url(*location, &current);
    if (!target) return failure(std::string(kPageBadRedirect));
    current = QV_TRY(check_public_page_url(*target));
    // Counts requests, not redirects: with a limit of 5, a redirect in the fifth reply ends the
    // call, so at most four are followed. The target has been checked by then, so a refused
    // address is reported ahead of the count.
    if (request_number >= limits.max_requests) return failure(std::string(kPageTooManyRedirects));
  }
}

Result<PageFetchResult> jobs_fetch_page(const std::string& url) {
  return fetch_public_page(url, PageFetchLimits{});
}

}  // namespace qv::jobs
