/*
 * Derives a hash from the machine and combines it with a fresh install id and key pair to make a
 * new device. The fingerprint comes from the machine id file or, failing that, the environment,
 * and is hashed under a fixed label. The random parts differ on each call, so only the hash links
 * two devices made on the same machine.
 */
#include "entitlement/device_creation.h"

#include <sodium.h>

#include <array>
#include <cstdlib>

#include "entitlement/device_key_store.h"
#include "support/file_text.h"
#include "support/ids.h"
#include "support/unicode_trim.h"
#include "support/utf8.h"

namespace qv::entitlement {
namespace {

constexpr std::string_view kLabel = QV_HARDWARE_HASH_LABEL;
static_assert(kLabel.size() == 33, "the hardware-hash label is 33 ASCII bytes");

// Takes the first variable that is set and valid UTF-8; one with other bytes is passed over as if
// unset.
std::string environment_or(const char* first, const char* second, const char* fallback) {
  for (const char* name : {first, second}) {
    if (const char* value = std::getenv(name);
        value != nullptr && support::is_valid_utf8(value)) {
      return value;
    }
  }
  return fallback;
}

}  // namespace

const std::string_view kHardwareHashLabel = kLabel;

std::string machine_fingerprint(const std::filesystem::path& machine_id_file) {
  if (auto text = read_utf8_file(machine_id_file)) {
    // Without a newline, find gives npos and substr keeps the whole text. Only this line counts: a
    // blank first line leads to the environment even when an id follows below.
    const std::string_view first_line = std::string_view(*text).substr(0, text->find('\n'));
    const std::string_view value = support::trim_unicode_whitespace(first_line);
    if (!value.empty()) return std::string(value);
  }
  return environment_or("COMPUTERNAME", "HOSTNAME", "unknown-host") + "|" +
         environment_or("USERNAME", "USER", "unknown-user");
}

std::string hardware_hash(std::string_view fingerprint) {
  const std::string message = "windows|" + std::string(fingerprint);
  // The multi-part form accepts a key of any length; libsodium's one-call form reads exactly 32
  // bytes, one fewer than the label has.
  crypto_auth_hmacsha256_state state;
  std::array<unsigned char, crypto_auth_hmacsha256_BYTES> mac{};
  crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(kLabel.data()),
                              kLabel.size());
  crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(message.data()),
                                message.size());
  crypto_auth_hmacsha256_final(&state, mac.data());
  return lower_hex({reinterpret_cast<const char*>(mac.data()), mac.size()});
}

Result<CreatedDevice> create_device_identity(const std::filesystem::path& workspace) {
  CreatedDevice created;
  created.record.hw_hash = hardware_hash(machine_fingerprint());
  created.record.install_id = new_uuid_v4();
  created.record.credential_id = created.record.install_id;
  created.record.pending_first_registration = true;
  created.key = generate_signing_key();
  // The key is filed under the install id, so that id must be set before this step. Each macro
  // returns early on failure, and a retry starts over with a new id and key.
  QV_TRY_STATUS(
      store_device_private_key(workspace, created.record.install_id, seed_base64(created.key)));
  QV_TRY_STATUS(write_device_identity(device_identity_path(workspace), created.record));
  return created;
}

}  // namespace qv::entitlement
