// The single place that produces the device every signed platform request is made with. One
// process-wide lock guards the cached PlatformIdentityState and is held across a whole load,
// file reads and network requests included, so platform operations wait while a device is
// being verified. A cached identity is reused until a full load replaces it; a failure is
// reused for 15 seconds while no identity is cached.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "entitlement/device_recovery_status.h"
#include "entitlement/device_registration.h"
#include "entitlement/identity_probe.h"
#include "entitlement/identity_source.h"
#include "entitlement/platform_error.h"

namespace qv::entitlement {

struct PlatformIdentityState {
  std::string base_url;
  DeviceRecoveryStatus recovery;
  std::optional<PlatformError> error;
  std::chrono::steady_clock::time_point error_at;
  std::optional<RegistrationOutcome> identity;
};

// `force` skips both caches; `requested_source` picks the device (and remembers the choice).
PlatformResult<RegistrationOutcome> load_platform_identity(
    std::optional<IdentitySource> requested_source, bool force);

// Empties the cached state (after the platform address changed).
void reset_platform_identity_state();

// Drops the cached identity when it is still `device`: the platform refused that device's
// signature, so the next operation verifies again instead of reusing it.
void drop_cached_identity(const SharedVerifiedDevice& device);

// The recovery record of the last full load, taken under the lock.
DeviceRecoveryStatus current_device_recovery_status();

// The pieces of a load, exposed for their own tests.
std::string last_chars(std::string_view text, std::size_t count);
DeviceRecoveryCandidate candidate_state(const IdentityProbe& probe,
                                        const PlatformResult<DeviceVerification>& result);
PlatformResult<IdentitySource> device_recovery_choice_check(
    const std::optional<std::string>& current_verified_id,
    const std::optional<std::string>& legacy_verified_id,
    const std::optional<std::string>& current_record_id, bool legacy_has_trace);

}  // namespace qv::entitlement
