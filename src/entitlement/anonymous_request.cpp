#include "entitlement/anonymous_request.h"

#include "entitlement/platform_clients.h"

namespace qv::entitlement {

std::expected<PlatformReply, http::TransportError> get_anonymous(std::string_view base_url,
                                                                 std::string_view path,
                                                                 const QueryPairs& query) {
  http::Request request;
  request.url = std::string(base_url) + std::string(path);
  if (!query.empty()) request.url += "?" + form_urlencoded(query);
  return execute_platform_request(prepare_on_client(platform_http_client(), std::move(request),
                                                    /*never_follow_redirects=*/false));
}

}  // namespace qv::entitlement
