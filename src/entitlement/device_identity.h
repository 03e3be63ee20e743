// The device's records in WORKSPACE/entitlement: device.json (the current device),
// recovered-legacy.json (a device copied from the former installation) and
// identity-selection.json (the device the user chose), with their exact JSON form, and the
// records that travel with a verified device. Files are replaced atomically, so a reader sees
// a whole file; every writer runs under the platform identity lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "entitlement/device_key.h"
#include "entitlement/identity_source.h"
#include "entitlement/platform_messages.h"
#include "support/ascii.h"
#include "support/json_writer.h"
#include "support/records/record_reader.h"
#include "support/result.h"

namespace qv::entitlement {

struct DeviceIdentity {
  std::string install_id;
  std::string hw_hash;
  std::optional<std::string> device_id;
  std::optional<std::string> user_id;
  std::optional<std::uint64_t> registered_at_epoch_ms;
  std::optional<std::string> credential_id;
  bool pending_first_registration = false;
  std::optional<std::string> first_registration_endpoint;

  bool operator==(const DeviceIdentity&) const = default;
};

// The array form needs the first four values; the later ones take their defaults.
constexpr auto describe_record(std::type_identity<DeviceIdentity>) {
  using R = DeviceIdentity;
  return record_description<R>(
      "DeviceIdentity", member("installId", &R::install_id), member("hwHash", &R::hw_hash),
      member("deviceId", &R::device_id), member("userId", &R::user_id),
      defaulted_member("registeredAtEpochMs", &R::registered_at_epoch_ms),
      defaulted_member("credentialId", &R::credential_id),
      defaulted_member("pendingFirstRegistration", &R::pending_first_registration),
      defaulted_member("firstRegistrationEndpoint", &R::first_registration_endpoint));
}

// credentialId and firstRegistrationEndpoint only when present; the others always (null).
void write_json(JsonWriter& out, const DeviceIdentity& record);

struct IdentitySelection {
  IdentitySource source = IdentitySource::current;
  std::string device_id;

  bool operator==(const IdentitySelection&) const = default;
};

constexpr auto describe_record(std::type_identity<IdentitySelection>) {
  using R = IdentitySelection;
  return record_description<R>("IdentitySelection", member("source", &R::source),
                               member("deviceId", &R::device_id));
}

void write_json(JsonWriter& out, const IdentitySelection& selection);

// What reading a record file gives: the record, nothing (no file), or why it is unreadable.
struct RecordMissing {};
struct RecordUnreadable {
  std::string reason;
};
template <typename Record>
using RecordRead = std::variant<Record, RecordMissing, RecordUnreadable>;

// A device record together with its key after the platform confirmed it. Immutable; shared.
struct VerifiedDevice {
  DeviceIdentity record;
  std::string base_url;  // no trailing slash
  DeviceSigningKey signing_key;
};
using SharedVerifiedDevice = std::shared_ptr<const VerifiedDevice>;

std::filesystem::path entitlement_dir(const std::filesystem::path& workspace);
std::filesystem::path device_identity_path(const std::filesystem::path& workspace);
std::filesystem::path recovered_legacy_path(const std::filesystem::path& workspace);
std::filesystem::path identity_selection_path(const std::filesystem::path& workspace);

// "读取本地设备记录失败：CAUSE" when the file cannot be read, "本地设备记录无法解析" when it
// breaks the JSON rules (a repeated key, trailing text, a missing required key, …).
RecordRead<DeviceIdentity> read_device_identity(const std::filesystem::path& path);
RecordRead<IdentitySelection> read_identity_selection(const std::filesystem::path& path);

// Either id the platform gives travels in a header of every signed request: one with a control
// character would end the header, one longer than this would make every request too large.
inline constexpr std::size_t kMaxPlatformIdBytes = 256;
constexpr bool is_keepable_platform_id(std::string_view id) {
  return id.size() <= kMaxPlatformIdBytes && !holds_ascii_control(id);
}

// Two-space indented, atomically replaced; the atomic writer's message on failure. An id that
// holds a control character is never written (kControlCharacterInIdMessage): it would travel
// as a header of every signed request.
Status write_device_identity(const std::filesystem::path& path, const DeviceIdentity& record);
Status write_identity_selection(const std::filesystem::path& path,
                                const IdentitySelection& selection);

}  // namespace qv::entitlement
