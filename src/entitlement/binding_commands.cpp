/*
 * Both commands build a JSON object and pass it through one signed POST helper, which gives back
 * the value of the reply or hands the error on unchanged.
 */
#include "entitlement/binding_commands.h"

#include "entitlement/signed_platform_call.h"
#include "support/json_writer.h"

namespace qv::entitlement {
namespace {

PlatformResult<JsonValue> post_json(const char* path, const JsonValue& body) {
  auto reply = call_signed_platform_json(
      {.method = "POST", .path = path, .body = write_compact_json(body)});
  if (!reply) return std::unexpected(std::move(reply).error());
  return std::move(reply->value);
}

}  // namespace

PlatformResult<JsonValue> platform_send_verify_code(const std::string& kind,
                                                    const std::string& target) {
  auto reply = post_json("/v1/account/send-code", {{"kind", kind}, {"target", target}});
  // Erasing by key throws on a JSON value that is not an object, so an array or string reply
  // passes through untouched; an object without this member stays as it is.
  if (reply && reply->is_object()) reply->erase("devCode");
  return reply;
}

PlatformResult<JsonValue> platform_bind_account(const std::string& kind, const std::string& target,
                                                const std::string& code) {
  return post_json("/v1/account/bind", {{"code", code}, {"kind", kind}, {"target", target}});
}

}  // namespace qv::entitlement
