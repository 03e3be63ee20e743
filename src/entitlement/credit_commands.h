// The credit commands: the ledger, the quota, the model list and redeeming a code. Each is one
// signed request whose JSON reply goes to the interface as it came (members sorted); the host
// neither keeps nor reads any of it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "entitlement/platform_error.h"
#include "entitlement/signed_request.h"
#include "support/json_value.h"

namespace qv::entitlement {

// page 1 unless 2 or more; page_size 20, else clamped to 1..50; kind and scope trimmed and
// left out when nothing is left.
QueryPairs ledger_query(const std::optional<std::int64_t>& page,
                        const std::optional<std::int64_t>& page_size,
                        const std::optional<std::string>& kind,
                        const std::optional<std::string>& scope);

// GET /v1/account/ledger; the signature covers the path without the query.
PlatformResult<JsonValue> platform_ledger(const std::optional<std::int64_t>& page,
                                          const std::optional<std::int64_t>& page_size,
                                          const std::optional<std::string>& kind,
                                          const std::optional<std::string>& scope);
PlatformResult<JsonValue> platform_quota();
PlatformResult<JsonValue> platform_list_models();
// POST /v1/redeem {"code": the trimmed code}; a blank code is sent empty for the platform to
// refuse.
PlatformResult<JsonValue> platform_redeem(const std::string& code);

}  // namespace qv::entitlement
