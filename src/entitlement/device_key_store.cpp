/*
 * Maps a device key's id to one entry in the credential store and one fallback file, and reads,
 * writes or deletes the key there. Reading, writing and deleting build the entry name through
 * device_key_locations and device_key_target, so they agree on it for a given id. The store is
 * looked up afresh on each call, so a replacement set by a test takes effect at once.
 */
#include "entitlement/device_key_store.h"

#include <atomic>

#include "entitlement/platform_messages.h"
#include "platform/secret_service_credential_store.h"
#include "support/file_text.h"
#include "support/uuid_text.h"

namespace qv::entitlement {
namespace {

// Not owned, so a test must put nullptr back before its store goes away. Atomic because identity
// loading reads keys from a second thread as well.
std::atomic<platform::CredentialStore*> store_for_testing{nullptr};

}  // namespace

platform::CredentialStore& device_credential_store() {
  if (platform::CredentialStore* store = store_for_testing.load()) return *store;
  return platform::system_credential_store();
}

void set_device_credential_store_for_testing(platform::CredentialStore* store) {
  store_for_testing.store(store);
}

Result<DeviceKeyLocations> device_key_locations(const std::filesystem::path& workspace,
                                                std::string_view id) {
  const auto uuid = parse_uuid_text(id);
  if (!uuid) return failure(std::string(kInstallIdInvalidMessage));
  return DeviceKeyLocations{"platform.device." + *uuid + ".private_key",
                            entitlement_dir(workspace) / "credentials" / (*uuid + ".key")};
}

std::string device_key_target(const DeviceKeyLocations& locations) {
  return "Quorvane/" + locations.key_name;
}

std::optional<DeviceSigningKey> read_device_private_key(const std::filesystem::path& workspace,
                                                        const DeviceIdentity& record) {
  if (!record.credential_id) return std::nullopt;
  const auto locations = device_key_locations(workspace, *record.credential_id);
  if (!locations) return std::nullopt;
  const auto stored =
      platform::credential_manager_read(device_credential_store(), device_key_target(*locations));
  // Both layers must hold a value; if either is empty, the key file gets its turn.
  if (stored && *stored) return decode_device_private_key(**stored);
  const auto file_text = read_utf8_file(locations->key_file);
  if (!file_text) return std::nullopt;
  return decode_device_private_key(*file_text);
}

Status store_device_private_key(const std::filesystem::path& workspace, std::string_view id,
                                std::string_view key_text) {
  const auto locations = QV_TRY(device_key_locations(workspace, id));
  // The text is stored as it comes, without a trial decoding, so the caller must pass what
  // decode_device_private_key accepts, such as the result of seed_base64.
  if (!platform::credential_manager_write(device_credential_store(), device_key_target(locations),
                                          key_text)) {
    return failure(std::string(kDeviceVaultUnavailableMessage));
  }
  return {};
}

Status remove_device_private_key(const std::filesystem::path& workspace, std::string_view id) {
  const auto locations = QV_TRY(device_key_locations(workspace, id));
  return platform::credential_manager_delete(device_credential_store(),
                                             device_key_target(locations));
}

}  // namespace qv::entitlement
