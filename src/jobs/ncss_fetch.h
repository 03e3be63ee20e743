// `jobs_fetch_ncss`: one request to the graduate-jobs site's public job-list interface on the
// interface's behalf. Only that one address is accepted (https, the configured host, the exact
// path; any query); the reply goes back raw, whatever its status.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "jobs/job_inputs.h"
#include "jobs/job_messages.h"
#include "support/http_client.h"
#include "support/json_writer.h"
#include "support/result.h"
#include "support/whatwg_url.h"

namespace qv::jobs {

struct NcssFetchResult {
  std::uint16_t status = 0;
  std::string body;
  std::optional<std::string> content_type;
};

void write_json(JsonWriter& out, const NcssFetchResult& result);

// The site's host (with a port when the override names one): the configured job-list address's,
// unless an override is set.
std::string ncss_site_host();
// For qv-invoke's QV_NCSS_HOST, which points the command at a stand-in site.
void set_ncss_site_host_override(std::string host);

// False while the built-in address is a placeholder under the reserved "example" domain, which
// never resolves: a search is then refused in these words instead of failing on the name lookup.
// An override counts as configured.
bool ncss_site_configured();

Result<url::Url> check_ncss_job_api_url(std::string_view text);

// The one request sent: the headers in the order the site's own pages send them, a 12 s limit,
// redirects answered rather than followed, and the body capped.
http::Request ncss_request(const url::Url& address);

Result<NcssFetchResult> jobs_fetch_ncss(const JobsNcssFetchInput& input);

}  // namespace qv::jobs
