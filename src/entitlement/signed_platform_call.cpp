/*
 * Runs one signed request from identity to parsed JSON, where the first step that fails ends the
 * call with its own error. The device that signed is returned with the value, so the caller knows
 * whose reply it holds.
 */
#include "entitlement/signed_platform_call.h"

#include "entitlement/identity_loading.h"
#include "entitlement/platform_clients.h"

namespace qv::entitlement {

PlatformResult<SignedCallReply> call_signed_platform_json(const SignedCall& call) {
  auto identity = load_platform_identity(std::nullopt, false);
  if (!identity) return std::unexpected(std::move(identity).error());
  PlatformRequest request;
  request.device = identity->verified;
  request.client = platform_http_client();
  request.method = call.method;
  request.path = call.path;
  request.query = call.query;
  request.body = call.body;
  auto reply = send_platform_request(request);
  if (!reply) return std::unexpected(std::move(reply).error());
  // Comes before the body is read, because an error return there would leave the refused device
  // cached.
  if (reply->status == 401) drop_cached_identity(identity->verified);
  auto value = read_platform_json(*reply);
  if (!value) return std::unexpected(std::move(value).error());
  return SignedCallReply{identity->verified, std::move(*value)};
}

}  // namespace qv::entitlement
