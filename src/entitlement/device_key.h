// The device's Ed25519 signing key and the byte codings around it: standard base64 (with
// padding, canonical on reading), lower-case hexadecimal and SHA-256.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv::entitlement {

struct DeviceSigningKey {
  std::array<std::uint8_t, 32> seed{};
  std::array<std::uint8_t, 32> public_key{};
  std::array<std::uint8_t, 64> secret_key{};  // libsodium's form: seed followed by public key
};

// Nothing unless the bytes are exactly 32.
std::optional<DeviceSigningKey> signing_key_from_seed(std::string_view seed);
// A key from 32 fresh bytes of the operating system's random source.
DeviceSigningKey generate_signing_key();
// The stored text of a key: its seed trimmed, decoded from canonical base64, exactly 32 bytes.
std::optional<DeviceSigningKey> decode_device_private_key(std::string_view text);

std::string seed_base64(const DeviceSigningKey& key);
std::string public_key_base64(const DeviceSigningKey& key);
// The 64-byte deterministic signature of the message, in base64 (88 characters).
std::string sign_base64(const DeviceSigningKey& key, std::string_view message);

std::string base64_standard(std::string_view bytes);
// Padding required, trailing bits zero, nothing else in the text.
std::optional<std::string> decode_base64_standard(std::string_view text);
std::string lower_hex(std::string_view bytes);
std::string sha256_lower_hex(std::string_view bytes);

}  // namespace qv::entitlement
