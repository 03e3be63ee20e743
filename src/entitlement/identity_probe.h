// What one workspace holds of a device (its record, and whether its vault files still name a
// device credential), and the copying of a verified device into the current workspace.
#pragma once

#include <filesystem>

#include "entitlement/device_identity.h"
#include "entitlement/identity_source.h"

namespace qv::entitlement {

struct IdentityProbe {
  RecordRead<DeviceIdentity> record;
  std::filesystem::path workspace_dir;
  IdentitySource source = IdentitySource::current;
  bool has_device_credential_entries = false;
};

// An unreadable fallback file counts as naming a device credential, an unreadable manifest not.
IdentityProbe probe_identity_source(IdentitySource source,
                                    const std::filesystem::path& workspace_dir,
                                    const std::filesystem::path& record_path);

// Keeps a verified device in WORKSPACE (device.json for current, recovered-legacy.json for
// legacy) under a fresh credential id, unless the same device and key are stored there already.
// A failed key store skips silently; a failed record write is one "[platform-recovery]" line.
void persist_verified_identity(const std::filesystem::path& workspace, const IdentityProbe& probe,
                               const VerifiedDevice& device);

}  // namespace qv::entitlement
