/*
 * Sends one signed heartbeat and reads the account's numbers from the answer. platform_heartbeat
 * supplies this build's version, send_heartbeat posts the body through the signed call, and
 * heartbeat_from_reply picks out the fields. A failed call is passed on unchanged, while an answer
 * with missing or odd fields still counts as a success.
 */
#include "entitlement/heartbeat.h"

#include "entitlement/reply_fields.h"
#include "entitlement/signed_platform_call.h"
#include "support/package_info.h"

namespace qv::entitlement {

void write_json(JsonWriter& out, const HeartbeatResult& result) {
  JsonObjectWriter object(out);
  object.member("onlineCount", result.online_count);
  object.member("creditsMilli", result.credits_milli);
  object.member("planId", result.plan_id);
}

std::string heartbeat_body(std::string_view app_version, std::string_view active_scope) {
  const JsonValue body{{"active_scope", std::string(active_scope)},
                       {"app_version", std::string(app_version)},
                       {"risk_flags", 0}};
  return write_compact_json(body);
}

// Each field falls back on its own: a reply with onlineCount 2, creditsMilli as a string and no
// planId gives 2, 0 and no plan. An absent plan thus stays distinct from plan 0.
HeartbeatResult heartbeat_from_reply(const JsonValue& reply) {
  return {as_signed_integer(reply_member(reply, "onlineCount")).value_or(0),
          as_signed_integer(reply_member(reply, "creditsMilli")).value_or(0),
          as_signed_integer(reply_member(reply, "planId"))};
}

PlatformResult<HeartbeatResult> send_heartbeat(std::string_view app_version,
                                               std::string_view active_scope) {
  auto reply = call_signed_platform_json({.method = "POST",
                                          .path = "/v1/device/heartbeat",
                                          .body = heartbeat_body(app_version, active_scope)});
  if (!reply) return std::unexpected(std::move(reply).error());
  return heartbeat_from_reply(reply->value);
}

PlatformResult<HeartbeatResult> platform_heartbeat(const std::optional<std::string>& active_scope) {
  return send_heartbeat(support::version_text(support::package_info().version),
                        active_scope.value_or(""));
}

}  // namespace qv::entitlement
