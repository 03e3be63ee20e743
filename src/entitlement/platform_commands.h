// The platform client's commands: registration, the account overview, the recovery status and
// the platform settings. Platform failures answer with the PlatformError's JSON text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "entitlement/device_identity.h"
#include "entitlement/device_recovery_status.h"
#include "entitlement/identity_source.h"
#include "entitlement/platform_error.h"
#include "entitlement/platform_inputs.h"
#include "support/json_value.h"
#include "support/json_writer.h"
#include "support/result.h"
#include "workspace/settings_document.h"

namespace qv::entitlement {

struct RegisterResult {
  std::string device_id;
  std::string user_id;
  bool free_granted = false;
  std::int64_t credits_milli = 0;
  std::string hw_hint;
  std::string install_id;
  std::string base_url;
};

struct PlatformAccount {
  std::string device_id;
  std::string user_id;
  std::int64_t credits_milli = 0;
  std::optional<std::int64_t> plan_id;
  std::optional<std::string> plan_expire_at;
  std::string hw_hint;
  std::string install_id;
  std::string base_url;
  std::optional<std::int64_t> online_count;
  std::optional<std::int64_t> device_status;
  bool phone_bound = false;
  bool email_bound = false;
  std::int64_t free_granted_milli = 0;
  bool email_bonus_granted = true;
  std::int64_t email_bonus_milli = 0;
};

void write_json(JsonWriter& out, const RegisterResult& result);
void write_json(JsonWriter& out, const PlatformAccount& account);

// A forced load with the requested source.
PlatformResult<RegisterResult> platform_register(const std::optional<IdentitySource>& source);

// GET /v1/account/me with the loaded device. creditsMilli present as anything but an integer
// (or null) is bad_response, as the device check reads it; the other fields take defaults.
PlatformResult<PlatformAccount> platform_account();
// The account fields of a reply, over the device's own.
PlatformResult<PlatformAccount> account_from_reply(const VerifiedDevice& device,
                                                   const JsonValue& reply);

DeviceRecoveryStatus get_device_recovery_status();

// Stores a trimmed baseUrl (trailing "/" removed) and/or model; a non-empty address must be
// https or loopback http, else nothing is written. A new non-empty address empties the cached
// identity state.
Result<workspace::WorkspaceSettingsDocument> platform_settings_update(
    const PlatformSettingsUpdateInput& input);

}  // namespace qv::entitlement
