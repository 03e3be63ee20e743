/*
 * Sends web searches and page fetches as POST requests to the platform's proxy and hands back its
 * answer unchanged. Unusable input stops before anything is sent: a search reports it inside its
 * result, a fetch as a failed Result. The connectivity test times one small fixed search on the
 * same endpoint as real searches, and words a failure with the proxy's body or, when that is
 * empty, with a message chosen by error code.
 */
#include "jobs/web_tools.h"

#include <algorithm>
#include <chrono>

#include "jobs/job_messages.h"
#include "jobs/public_address_guard.h"
#include "support/unicode_trim.h"

namespace qv::jobs {
namespace {

constexpr std::string_view kTestQuery = "高校 招聘 site:edu.cn";

}  // namespace

entitlement::WebToolResult jobs_web_search(const JobsWebSearchInput& input) {
  const std::string_view query = support::trim_unicode_whitespace(input.query);
  // A query of white space alone ends here; status 0 goes with it because no request was made.
  if (query.empty()) return {.status = 0, .body = "", .error_code = "bad_request"};
  // An absent count becomes 20, while a given one is held to 1 to 50: 0 asks for 1 and 200 asks
  // for 50.
  const std::uint32_t count = input.count ? std::clamp<std::uint32_t>(*input.count, 1, 50) : 20;
  const JsonValue body = {{"count", count},
                          {"oriQuestion", input.ori_question.value_or("")},
                          {"query", std::string(query)}};
  return entitlement::platform_proxy_post("/v1/ai/search", body);
}

Result<entitlement::WebToolResult> jobs_web_fetch(const JobsWebFetchInput& input) {
  // The platform fetches, so the name is checked by its text only: resolving it here would say
  // nothing about what the platform's resolver finds.
  const url::Url address =
      QV_TRY(check_public_page_url(support::trim_unicode_whitespace(input.url)));
  // The parsed address is sent, not the raw input, so the proxy gets the same URL that passed the
  // check.
  return entitlement::platform_proxy_post("/v1/ai/fetch", JsonValue{{"url", address.href()}});
}

ConnectivityTestResult jobs_test_web_search() {
  // A steady clock keeps a change of the system time out of the latency, which is filled in for
  // failed tests too.
  const auto start = std::chrono::steady_clock::now();
  const auto result = entitlement::platform_proxy_post(
      "/v1/ai/search", JsonValue{{"count", 1}, {"query", std::string(kTestQuery)}});
  const auto elapsed = std::chrono::steady_clock::now() - start;
  ConnectivityTestResult test;
  test.latency_ms = static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
  if (!result.error_code) {
    // Having no error code is not yet success: 204 passes, but 404 fails with its number put into
    // the message.
    test.success = result.status >= 200 && result.status <= 299;
    if (!test.success) {
      test.error_message = fill_message(kWebSearchStatus, "status", std::to_string(result.status));
    }
  } else {
    test.error_message =
        result.body.empty() ? web_search_error_message(*result.error_code) : result.body;
  }
  return test;
}

// A code not listed here falls through to the general failure message, so the result is never left
// without a text.
std::string web_search_error_message(std::string_view error_code) {
  if (error_code == "not_configured") return std::string(kWebSearchNotOpen);
  if (error_code == "timeout" || error_code == "request_timeout")
    return std::string(kWebSearchTimedOut);
  if (error_code == "insufficient_balance") return std::string(kWebSearchNoCredits);
  if (error_code == "rate_limited") return std::string(kWebSearchTooOften);
  if (error_code == "response_too_large") return std::string(kWebSearchTooLarge);
  if (error_code == "unauthorized") return std::string(kWebSearchUnauthorized);
  return std::string(kWebSearchFailed);
}

}  // namespace qv::jobs
