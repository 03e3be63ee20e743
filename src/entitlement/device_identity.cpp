/*
 * Reads and writes the device records as JSON files, keeping a missing file apart from one that
 * cannot be used. Reads of both record types share one template, which checks for the file, loads
 * its text and parses it by the record's description. Writes first refuse ids with control
 * characters, then format the record through its write_json overload and replace the file.
 */
#include "entitlement/device_identity.h"

#include <system_error>

#include "support/ascii.h"
#include "support/atomic_write.h"
#include "support/file_text.h"
#include "workspace/workspace_files.h"

namespace qv::entitlement {
namespace {

namespace fs = std::filesystem;

template <typename Record>
RecordRead<Record> read_record_file(const fs::path& path) {
  std::error_code ignored;
  // Only a definite "not found" counts as missing. Other status errors, such as denied access, go
  // on to the read, so a device that exists but cannot be reached is reported as unreadable and
  // not as absent.
  if (fs::status(path, ignored).type() == fs::file_type::not_found) return RecordMissing{};
  auto text = read_utf8_file(path);
  if (!text)
    return RecordUnreadable{fill_message(kDeviceRecordReadFailedMessage, "cause", text.error())};
  auto record = read_json_text_as<Record>(*text);
  if (!record) return RecordUnreadable{std::string(kDeviceRecordUnparsableMessage)};
  return std::move(*record);
}

template <typename Record>
Status write_record_file(const fs::path& path, const Record& record) {
  return write_file_atomically(path, write_indented_json(record));
}

}  // namespace

void write_json(JsonWriter& out, const DeviceIdentity& record) {
  JsonObjectWriter object(out);
  object.member("installId", record.install_id);
  object.member("hwHash", record.hw_hash);
  object.member("deviceId", record.device_id);
  object.member("userId", record.user_id);
  object.member("registeredAtEpochMs", record.registered_at_epoch_ms);
  // The two members left out when empty are defaulted in the record description, so a file without
  // them still reads back.
  if (record.credential_id) object.member("credentialId", *record.credential_id);
  object.member("pendingFirstRegistration", record.pending_first_registration);
  if (record.first_registration_endpoint) {
    object.member("firstRegistrationEndpoint", *record.first_registration_endpoint);
  }
}

void write_json(JsonWriter& out, const IdentitySelection& selection) {
  JsonObjectWriter object(out);
  object.member("source", selection.source);
  object.member("deviceId", selection.device_id);
}

fs::path entitlement_dir(const fs::path& workspace) { return workspace / "entitlement"; }
fs::path device_identity_path(const fs::path& workspace) {
  // Before `::` the compiler looks up only namespaces and types, so the second `workspace` is the
  // namespace and not the parameter.
  return workspace / workspace::kDeviceIdentityFile;
}
fs::path recovered_legacy_path(const fs::path& workspace) {
  return workspace / workspace::kRecoveredLegacyFile;
}
fs::path identity_selection_path(const fs::path& workspace) {
  return workspace / workspace::kIdentitySelectionFile;
}

RecordRead<DeviceIdentity> read_device_identity(const fs::path& path) {
  return read_record_file<DeviceIdentity>(path);
}

RecordRead<IdentitySelection> read_identity_selection(const fs::path& path) {
  return read_record_file<IdentitySelection>(path);
}

Status write_device_identity(const fs::path& path, const DeviceIdentity& record) {
  // An absent id is tested as empty text and passes. The test comes before the write, so a refused
  // record such as one with the id "a\nb" leaves the existing file as it was.
  if (holds_ascii_control(record.device_id.value_or("")) ||
      holds_ascii_control(record.user_id.value_or(""))) {
    return failure(std::string(kControlCharacterInIdMessage));
  }
  return write_record_file(path, record);
}

Status write_identity_selection(const fs::path& path, const IdentitySelection& selection) {
  if (holds_ascii_control(selection.device_id)) {
    return failure(std::string(kControlCharacterInIdMessage));
  }
  return write_record_file(path, selection);
}

}  // namespace qv::entitlement
