// Where device keys live: the system's credential store under
// "Quorvane/platform.device.<U>.private_key" (U the key's id as a lower-case hyphenated UUID),
// with WORKSPACE/entitlement/credentials/<U>.key as a fallback that is only ever read. Keys are
// written to the credential store alone, so no file holds one in the clear.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "entitlement/device_identity.h"
#include "entitlement/device_key.h"
#include "platform/credential_store.h"
#include "support/result.h"

namespace qv::entitlement {

struct DeviceKeyLocations {
  std::string key_name;  // "platform.device.<U>.private_key"
  std::filesystem::path key_file;
};

// Fails with "设备安装 ID 无效" unless the id is a UUID (hyphenated, simple, braced or URN).
Result<DeviceKeyLocations> device_key_locations(const std::filesystem::path& workspace,
                                                std::string_view id);
std::string device_key_target(const DeviceKeyLocations& locations);

// The key stored for the record's credentialId: the credential store's value when there is
// one (undecodable: nothing, the file is not consulted), else the key file's. Never fails.
std::optional<DeviceSigningKey> read_device_private_key(const std::filesystem::path& workspace,
                                                        const DeviceIdentity& record);

// Writes the base64 seed to the credential store; "暂时无法保存到系统设备凭据库" on failure.
Status store_device_private_key(const std::filesystem::path& workspace, std::string_view id,
                                std::string_view key_text);

// Removes the credential-store copy of the key; the key file fallback is never touched.
Status remove_device_private_key(const std::filesystem::path& workspace, std::string_view id);

// The credential store the platform client keeps device keys in: the system's, unless a test
// put another in its place (nullptr restores the system's).
platform::CredentialStore& device_credential_store();
void set_device_credential_store_for_testing(platform::CredentialStore* store);

}  // namespace qv::entitlement
