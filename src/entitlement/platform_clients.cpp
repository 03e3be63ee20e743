/*
 * Builds the settings of the three platform clients, stamps them on requests and turns the outcome
 * of an exchange into a reply or a transport error. The limits and the CA file are process-wide
 * and share one mutex; a request is prepared first and then executed, since executing applies no
 * limits itself.
 */
#include "entitlement/platform_clients.h"

#include <mutex>

namespace qv::entitlement {
namespace {

std::mutex limits_mutex;
PlatformClientLimits limits;
std::string trusted_ca_file;

// Returns a copy, so the lock is not held while a client is built from it.
PlatformClientLimits current_limits() {
  std::lock_guard lock(limits_mutex);
  return limits;
}

}  // namespace

PlatformClient platform_http_client() {
  return {"platform http client", current_limits().http_total, std::nullopt, kMaxJsonReplyBytes};
}

PlatformClient platform_stream_client() {
  return {"platform stream client", std::nullopt, current_limits().stream_connect, std::nullopt};
}

PlatformClient platform_recovery_client() {
  return {"platform recovery client", current_limits().recovery_total, std::nullopt,
          kMaxJsonReplyBytes};
}

void set_platform_client_limits_for_testing(const PlatformClientLimits& lowered) {
  std::lock_guard lock(limits_mutex);
  limits = lowered;
}

void set_platform_ca_file_for_testing(std::string ca_file) {
  std::lock_guard lock(limits_mutex);
  trusted_ca_file = std::move(ca_file);
}

// Overwrites whatever limits, proxy and redirect settings the caller had put on the request.
http::Request prepare_on_client(const PlatformClient& client, http::Request request) {
  request.total_timeout = client.total_timeout;
  request.connect_timeout = client.connect_timeout;
  request.max_body_bytes = client.max_reply_bytes;
  request.use_proxies = false;
  request.redirects = http::RedirectPolicy::refuse;
  std::lock_guard lock(limits_mutex);
  request.ca_file = trusted_ca_file;
  return request;
}

std::expected<PlatformReply, http::TransportError> execute_platform_request(
    const http::Request& request) {
  auto outcome = http::exchange(request);
  if (!outcome) {
    // No head means no status to report. With a head, the status and headers are kept, the body is
    // left empty and the error text becomes body_error.
    if (!outcome.error().head) return std::unexpected(std::move(outcome.error()));
    http::ResponseHead& head = *outcome.error().head;
    return PlatformReply{head.status, std::move(head.headers), {}, outcome.error().text};
  }
  return PlatformReply{outcome->status, std::move(outcome->headers), std::move(outcome->body),
                       std::nullopt};
}

}  // namespace qv::entitlement
