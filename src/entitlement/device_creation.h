// Making a brand-new device for a workspace that has none: install id, hardware hash, key pair.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "entitlement/device_identity.h"
#include "entitlement/device_key.h"
#include "support/result.h"

namespace qv::entitlement {

// The label the hardware hash is keyed with: a build setting (QV_HARDWARE_HASH_LABEL), 33 ASCII
// bytes, the same in every build so that hashes stay comparable between installations.
extern const std::string_view kHardwareHashLabel;

// The machine's fingerprint: the machine id file's first line, trimmed, when not empty
// (/etc/machine-id stands in for the registry's MachineGuid); else HOST "|" USER from the
// environment (COMPUTERNAME or HOSTNAME, USERNAME or USER, "unknown-host"/"unknown-user").
std::string machine_fingerprint(const std::filesystem::path& machine_id_file = "/etc/machine-id");

// Lower-case hex HMAC-SHA-256 of "windows|" + fingerprint under the label; the registration
// contract fixes the "windows" prefix.
std::string hardware_hash(std::string_view fingerprint);

struct CreatedDevice {
  DeviceIdentity record;
  DeviceSigningKey key;
};

// A pending record (credentialId = installId) whose key is stored first, then device.json
// written. A failed key store writes no record; a failed record write leaves the key stored.
Result<CreatedDevice> create_device_identity(const std::filesystem::path& workspace);

}  // namespace qv::entitlement
