// The recovery candidates and the device in use, as the last full identity load left them, in
// the compact JSON the account view reads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "entitlement/identity_source.h"
#include "support/json_writer.h"

namespace qv::entitlement {

struct DeviceRecoveryCandidate {
  IdentitySource source = IdentitySource::current;
  // "verified", "credentialUnavailable", "recordUnavailable", "retryPending",
  // "verificationFailed"
  std::string state;
  std::optional<std::string> device_hint;
  std::optional<std::string> account_hint;
  std::optional<std::int64_t> credits_milli;
};

struct DeviceRecoveryStatus {
  std::optional<IdentitySource> active;
  std::vector<DeviceRecoveryCandidate> candidates;
};

void write_json(JsonWriter& out, const DeviceRecoveryCandidate& candidate);
void write_json(JsonWriter& out, const DeviceRecoveryStatus& status);

}  // namespace qv::entitlement
