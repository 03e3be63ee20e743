// Web search and page fetch through the platform's proxy, and the search's connectivity test.
// Each bounds its arguments, sends one proxied request and hands back the proxy's outcome.
#pragma once

#include "ai/connectivity_tests.h"
#include "entitlement/platform_proxy.h"
#include "jobs/job_inputs.h"
#include "support/result.h"

namespace qv::jobs {

// The search's connectivity test answers as the providers' tests do.
using ai::ConnectivityTestResult;

entitlement::WebToolResult jobs_web_search(const JobsWebSearchInput& input);
// Fails, with nothing sent, when the address does not pass the public-address guard.
Result<entitlement::WebToolResult> jobs_web_fetch(const JobsWebFetchInput& input);
ConnectivityTestResult jobs_test_web_search();

std::string web_search_error_message(std::string_view error_code);

}  // namespace qv::jobs
