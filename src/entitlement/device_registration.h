// Bringing a device record into agreement with the platform: the first registration (unsigned,
// pinned to the base URL of its first attempt) and the signed device check. Both run on the
// recovery client inside identity loading, which holds the platform identity lock.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "entitlement/device_identity.h"
#include "entitlement/device_key.h"
#include "entitlement/platform_error.h"

namespace qv::entitlement {

struct DeviceVerification {
  SharedVerifiedDevice verified;
  std::int64_t credits_milli = 0;
};

struct RegistrationOutcome {
  SharedVerifiedDevice verified;
  std::int64_t credits_milli = 0;
  bool free_granted = false;
};

// The compact, key-sorted registration body: app_version, arch, hw_hash, install_id, locale,
// os, os_version, pubkey.
std::string registration_body(const DeviceIdentity& record, std::string_view app_version,
                              const DeviceSigningKey& key);

// Pins the record to `base_url` (saved before anything is sent; another pin refuses with
// "首次注册尚未确认，请在原平台地址重试"), registers, saves the answer, then verifies.
PlatformResult<RegistrationOutcome> register_device(DeviceIdentity record,
                                                    const std::filesystem::path& workspace_root,
                                                    const std::string& base_url,
                                                    const std::string& app_version,
                                                    const DeviceSigningKey& key);

// The signed GET /v1/device/me: the account must be there and the device must be this record's.
// Writes nothing; the verified record carries the platform's userId.
PlatformResult<DeviceVerification> verify_device(DeviceIdentity record,
                                                 const std::string& base_url,
                                                 const DeviceSigningKey& key);

}  // namespace qv::entitlement
