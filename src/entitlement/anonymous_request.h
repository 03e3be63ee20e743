// An unsigned GET to the platform on the platform http client: no device headers, no
// signature, and no outcome counted for the endpoint failover, so it works before a device
// exists and a bad answer here never moves the client to another address. It meets the rule of
// every platform request (https, or http to loopback) and follows a redirect only within the
// same scheme, host and port, so an answer can never be fetched from elsewhere or in the clear.
#pragma once

#include <string_view>

#include "entitlement/platform_error.h"
#include "entitlement/signed_request.h"

namespace qv::entitlement {

// GET BASE PATH?QUERY, the query form-encoded. request_build_error for a base address the
// platform rule refuses; network_error "网络请求失败：…" when no reply came. A redirect to
// another origin is not followed: its 3xx reply is the reply.
PlatformResult<PlatformReply> get_anonymous(std::string_view base_url, std::string_view path,
                                            const QueryPairs& query);

}  // namespace qv::entitlement
