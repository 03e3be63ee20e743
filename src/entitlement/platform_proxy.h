// The platform's proxy endpoints for web work ("/v1/ai/search", "/v1/ai/fetch"): one signed POST
// whose every outcome, a proxied result, a platform error or a network failure, becomes one
// WebToolResult with a short error code the interface maps to its own texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "entitlement/platform_error.h"
#include "support/json_value.h"
#include "support/json_writer.h"

namespace qv::entitlement {

struct WebToolResult {
  std::uint16_t status = 0;
  std::string body;
  std::optional<std::string> error_code;
};

void write_json(JsonWriter& out, const WebToolResult& result);

// "network", "not_configured", "timeout", "insufficient_balance", "bad_request",
// "response_too_large", "unauthorized", "forbidden", "request_timeout", "rate_limited" or
// "server".
std::string web_tool_error_code(const PlatformError& error);

// Never fails: a failure is status 0, the failure's message and its code.
WebToolResult platform_proxy_post(std::string_view path, const JsonValue& body);

}  // namespace qv::entitlement
