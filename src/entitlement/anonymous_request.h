// An unsigned GET to the platform on the platform http client: no device headers, no
// signature, and no outcome counted for the endpoint failover, so it works before a device
// exists and a bad answer here never moves the client to another address.
#pragma once

#include <expected>
#include <string_view>

#include "entitlement/platform_error.h"
#include "entitlement/signed_request.h"
#include "support/http_client.h"

namespace qv::entitlement {

// GET BASE PATH?QUERY, the query form-encoded.
std::expected<PlatformReply, http::TransportError> get_anonymous(std::string_view base_url,
                                                                 std::string_view path,
                                                                 const QueryPairs& query);

}  // namespace qv::entitlement
