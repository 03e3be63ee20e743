// The heartbeat: one signed POST /v1/device/heartbeat telling the platform that this device is
// in use, answered with three numbers of its account. Shared by the heartbeat thread and the
// platform_heartbeat command; keeps no state.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "entitlement/platform_error.h"
#include "support/json_writer.h"

namespace qv::entitlement {

struct HeartbeatResult {
  std::int64_t online_count = 0;
  std::int64_t credits_milli = 0;
  std::optional<std::int64_t> plan_id;
};

void write_json(JsonWriter& out, const HeartbeatResult& result);

// {"active_scope":…,"app_version":…,"risk_flags":0}, compact: the bytes the signature covers.
std::string heartbeat_body(std::string_view app_version, std::string_view active_scope);

// Integers within the signed 64-bit range are taken; anything else is 0 (planId: none).
HeartbeatResult heartbeat_from_reply(const JsonValue& reply);

PlatformResult<HeartbeatResult> send_heartbeat(std::string_view app_version,
                                               std::string_view active_scope);

// The command: this build's version and the scope given (empty when none).
PlatformResult<HeartbeatResult> platform_heartbeat(const std::optional<std::string>& active_scope);

}  // namespace qv::entitlement
