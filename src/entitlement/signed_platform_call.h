// The signed platform command: load the device (no force, no source), send one signed request
// on the platform http client, read the reply as JSON. A 401 to a request signed by the cached
// device drops that device from the cache, so the next operation verifies it again.
#pragma once

#include <optional>
#include <string>

#include "entitlement/device_identity.h"
#include "entitlement/platform_error.h"
#include "entitlement/signed_request.h"
#include "support/json_value.h"

namespace qv::entitlement {

struct SignedCall {
  std::string method = "GET";
  std::string path;
  QueryPairs query;
  std::optional<std::string> body;
};

struct SignedCallReply {
  SharedVerifiedDevice device;
  JsonValue value;
};

PlatformResult<SignedCallReply> call_signed_platform_json(const SignedCall& call);

}  // namespace qv::entitlement
