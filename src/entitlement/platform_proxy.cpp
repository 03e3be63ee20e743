/*
 * Sends one signed POST under the loaded device identity and folds its result into a
 * WebToolResult. post yields either the proxied answer or a PlatformError, and platform_proxy_post
 * turns the error into a result, so callers handle one shape. Two statuses are in play: the
 * platform's own reply must be 2xx, while the status inside its JSON is handed on unjudged.
 */
#include "entitlement/platform_proxy.h"

#include <utility>

#include "entitlement/identity_loading.h"
#include "entitlement/platform_clients.h"
#include "entitlement/signed_request.h"
#include "support/records/record_reader.h"

namespace qv::entitlement {

struct ProxyPayload {
  std::uint16_t status = 0;
  JsonValue body;
};

// Both members are defaulted, so a reply without one of them still reads.
constexpr auto describe_record(std::type_identity<ProxyPayload>) {
  using R = ProxyPayload;
  return record_description<R>("ProxyPayload", defaulted_member("status", &R::status),
                               defaulted_member("body", &R::body));
}

namespace {

PlatformResult<WebToolResult> post(std::string_view path, const JsonValue& body) {
  auto identity = load_platform_identity(std::nullopt, false);
  if (!identity) return std::unexpected(std::move(identity).error());
  PlatformRequest request;
  request.device = identity->verified;
  request.client = platform_http_client();
  request.method = "POST";
  request.path = std::string(path);
  request.body = write_compact_json(body);
  auto reply = send_platform_request(request);
  if (!reply) return std::unexpected(std::move(reply).error());
  // A 401 drops the cached identity so that a later call does not reuse it; this call is not sent
  // again and still fails.
  if (reply->status == 401) drop_cached_identity(identity->verified);
  if (reply->status < 200 || reply->status > 299) {
    return std::unexpected(platform_http_error(*reply));
  }
  auto text = reply_body_text(*reply);
  if (!text)
    return std::unexpected(platform_error_owned(
        "bad_response", fill_message(kResponseUnreadableMessage, "cause", text.error())));
  auto payload = read_json_text_as<ProxyPayload>(*text);
  if (!payload) {
    return std::unexpected(platform_error_owned(
        "bad_response", fill_message(kResponseMalformedMessage, "cause", payload.error())));
  }
  WebToolResult result;
  // {"body":"x"} has no status, reads as 0 and becomes 200; an inner 404 stays 404.
  result.status = payload->status == 0 ? 200 : payload->status;
  // A string goes out without JSON quotes, any other value as compact JSON text such as {"a":1}.
  result.body = payload->body.is_string() ? payload->body.get<std::string>()
                                          : write_compact_json(payload->body);
  return result;
}

}  // namespace

void write_json(JsonWriter& out, const WebToolResult& result) {
  JsonObjectWriter object(out);
  object.member("status", result.status);
  object.member("body", result.body);
  object.member("errorCode", result.error_code);
}

// The platform's code is tried before the HTTP status because it is more exact: quota_exceeded
// under 429 gives insufficient_balance, not rate_limited. Status 0 is decided first, so errors
// made on this side give "network" whatever their code.
std::string web_tool_error_code(const PlatformError& error) {
  if (error.status == 0) return "network";
  if (error.code == "bad_query" || error.code == "bad_request") return "bad_request";
  if (error.code == "quota_exceeded") return "insufficient_balance";
  if (error.code == "web_search_timeout") return "timeout";
  if (error.code == "web_search_too_large") return "response_too_large";
  if (error.code == "web_search_unavailable") return "not_configured";
  switch (error.status) {
    case 401:
      return "unauthorized";
    case 402:
      return "insufficient_balance";
    case 403:
      return "forbidden";
    case 408:
    case 504:
      return "request_timeout";
    case 429:
      return "rate_limited";
    default:
      return error.status >= 500 && error.status <= 599 ? "server" : "network";
  }
}

WebToolResult platform_proxy_post(std::string_view path, const JsonValue& body) {
  auto result = post(path, body);
  if (result) return std::move(*result);
  return WebToolResult{.status = 0,
                       .body = result.error().message,
                       .error_code = web_tool_error_code(result.error())};
}

}  // namespace qv::entitlement
