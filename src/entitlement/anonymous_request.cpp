/*
 * Sends a plain GET and follows redirects itself, one request per hop. The base address is checked
 * once, before anything is sent; later hops need no second check because each target must share
 * scheme, host and port with the address that named it. Only a refused base address or a failed
 * request becomes an error; otherwise the last reply is returned.
 */
#include "entitlement/anonymous_request.h"

#include "entitlement/platform_address.h"
#include "entitlement/platform_clients.h"
#include "support/whatwg_url.h"

namespace qv::entitlement {
namespace {

constexpr int kMaxRedirects = 10;

bool is_redirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The address a redirect leads to, when it stays on the origin it came from.
std::optional<std::string> same_origin_target(const std::string& from, std::string_view location) {
  const auto origin = url::parse_url(from);
  if (!origin) return std::nullopt;
  const auto target = url::parse_url(location, &*origin);
  if (!target || target->scheme != origin->scheme || target->host != origin->host ||
      target->port != origin->port || !target->username.empty() || !target->password.empty()) {
    return std::nullopt;
  }
  return target->href();
}

}  // namespace

PlatformResult<PlatformReply> get_anonymous(std::string_view base_url, std::string_view path,
                                            const QueryPairs& query) {
  if (auto allowed = check_platform_base_url(base_url); !allowed) {
    return std::unexpected(platform_error_owned("request_build_error", std::move(allowed).error()));
  }
  std::string address = std::string(base_url) + std::string(path);
  if (!query.empty()) address += "?" + form_urlencoded(query);
  for (int hop = 0;; ++hop) {
    http::Request request;
    request.url = address;
    auto reply = execute_platform_request(prepare_on_client(platform_http_client(), std::move(request)));
    if (!reply) {
      return std::unexpected(platform_error_owned(
          "network_error",
          fill_message(kNetworkRequestFailedMessage, "cause", reply.error().text)));
    }
    const auto location = reply->header("Location");
    // Hops count from 0, so the reply at hop 10, the eleventh request, is returned even when it is
    // one more redirect.
    if (!is_redirect(reply->status) || !location || hop == kMaxRedirects) return std::move(*reply);
    auto next = same_origin_target(address, *location);
    if (!next) return std::move(*reply);
    address = std::move(*next);
  }
}

}  // namespace qv::entitlement
