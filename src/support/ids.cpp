/*
 * Fills 16 bytes at random, overwrites the six bits that mark a version-4 UUID and writes the rest
 * out as hex.
 */
#include "support/ids.h"

#include <sodium.h>

#include <array>
#include <cstdint>

namespace qv {

std::string new_uuid_v4() {
  // sodium_init is idempotent and thread-safe; randombytes needs it done once.
  static const int sodium_ready = sodium_init();
  (void)sodium_ready;

  std::array<std::uint8_t, 16> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
  // Keeps the low six bits and sets the top two to 10: 0xFF becomes 0xBF.
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant

  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(36);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Hyphens before these bytes group the 32 digits as 8-4-4-4-12.
    if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
    text.push_back(kHex[bytes[i] >> 4]);
    text.push_back(kHex[bytes[i] & 0x0F]);
  }
  return text;
}

}  // namespace qv
