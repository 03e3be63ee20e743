// Signed platform requests: the device is the login, so every request made for it carries its
// id, a fresh nonce, a timestamp and an Ed25519 signature over the canonical text
//
//   DEVICE_ID \n METHOD \n PATH \n NONCE \n TIMESTAMP_MS \n SHA256_HEX(BODY)
//
// (no line feed at the end; the query is not signed). Headers, in order: X-Device-Id, X-Nonce,
// X-Timestamp, X-Signature, the caller's own, and Content-Type only when a body is sent. Signed
// requests never follow a redirect. Nothing here keeps state between calls.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "entitlement/device_identity.h"
#include "entitlement/platform_clients.h"
#include "entitlement/platform_error.h"
#include "support/http_client.h"

namespace qv::entitlement {

using QueryPairs = std::vector<std::pair<std::string, std::string>>;

struct PlatformRequest {
  SharedVerifiedDevice device;
  PlatformClient client;
  std::string method = "GET";
  std::string path;  // after the base URL, beginning with "/", without a query
  QueryPairs query;
  std::optional<std::string> body;  // none or empty: a request without a body
  std::vector<http::Header> headers;
};

std::string canonical_request_text(std::string_view device_id, std::string_view method,
                                   std::string_view path, std::string_view nonce,
                                   std::int64_t timestamp_ms, std::string_view body);

// The application/x-www-form-urlencoded serialisation of the pairs.
std::string form_urlencoded(const QueryPairs& pairs);

// clock_error before 1970; request_build_error for an address that is not https (nor loopback
// http), a URL that does not parse or a header the HTTP rules forbid.
PlatformResult<http::Request> build_signed_platform_request(const PlatformRequest& request);

// Builds, sends and reports the endpoint outcome (a reply of any status is a success).
// network_error "网络请求失败：…" when no reply came; a build failure sends and reports nothing.
PlatformResult<PlatformReply> send_platform_request(const PlatformRequest& request);

}  // namespace qv::entitlement
