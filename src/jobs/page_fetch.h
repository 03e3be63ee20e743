// `jobs_fetch_page`: one public web page fetched on the user's behalf, its redirects followed
// hop by hop so that every address requested passes the public-address guard, both by its text
// and by the address actually connected to. Never through a proxy (a proxy would resolve the
// name past the guard), with a body cap and one time limit for the whole call.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "support/json_writer.h"
#include "support/result.h"

namespace qv::jobs {

struct PageFetchResult {
  std::uint16_t status = 0;
  std::string body;
  std::string content_type;  // empty when missing or not plain visible ASCII
  std::string final_url;
};

void write_json(JsonWriter& out, const PageFetchResult& result);

struct PageFetchLimits {
  std::chrono::milliseconds per_request{15'000};
  std::chrono::milliseconds overall{30'000};
  std::size_t max_body_bytes = 8u << 20;
  int max_requests = 5;
};

Result<PageFetchResult> fetch_public_page(const std::string& url, const PageFetchLimits& limits);

Result<PageFetchResult> jobs_fetch_page(const std::string& url);

// The Content-Type text when it holds only tab and visible ASCII.
std::optional<std::string> plain_header_text(const std::optional<std::string>& value);

}  // namespace qv::jobs
