/*
 * Makes, decodes and uses the device's Ed25519 key, and holds the base64, hex and SHA-256 helpers
 * around it. New and stored keys both pass through signing_key_from_seed, which derives the pair
 * from 32 seed bytes. That derivation is deterministic, so the seed text from seed_base64 is
 * enough to restore the whole key later. The functions that use libsodium's key, random or base64
 * calls run ensure_sodium first.
 */
#include "entitlement/device_key.h"

#include <sodium.h>

#include <cstring>

#include "support/unicode_trim.h"

namespace qv::entitlement {
namespace {

void ensure_sodium() {
  // sodium_init is idempotent and thread-safe; a failure leaves randombytes unusable, which no
  // later call could repair.
  static const int initialised = sodium_init();
  (void)initialised;
}

// The view borrows the bytes, so it must not outlive the array behind it.
std::string_view as_text(const std::uint8_t* bytes, std::size_t size) {
  return {reinterpret_cast<const char*>(bytes), size};
}

}  // namespace

std::optional<DeviceSigningKey> signing_key_from_seed(std::string_view seed) {
  ensure_sodium();
  DeviceSigningKey key;
  // The size is tested before the copy, which would otherwise overrun or underfill the seed.
  if (seed.size() != key.seed.size()) return std::nullopt;
  std::memcpy(key.seed.data(), seed.data(), seed.size());
  crypto_sign_seed_keypair(key.public_key.data(), key.secret_key.data(), key.seed.data());
  return key;
}

DeviceSigningKey generate_signing_key() {
  ensure_sodium();
  std::array<std::uint8_t, 32> seed{};
  randombytes_buf(seed.data(), seed.size());
  auto key = signing_key_from_seed(as_text(seed.data(), seed.size()));
  // Wipes the local copy with a call the compiler may not drop; the returned key keeps its own
  // seed.
  sodium_memzero(seed.data(), seed.size());
  // Dereferenced without a test because 32 bytes were passed, the length signing_key_from_seed
  // asks for.
  return *key;
}

std::optional<DeviceSigningKey> decode_device_private_key(std::string_view text) {
  auto seed = decode_base64_standard(support::trim_unicode_whitespace(text));
  // Text that is not base64 and a seed of the wrong length both end as nullopt, so the caller
  // cannot tell them apart.
  if (!seed) return std::nullopt;
  return signing_key_from_seed(*seed);
}

std::string seed_base64(const DeviceSigningKey& key) {
  return base64_standard(as_text(key.seed.data(), key.seed.size()));
}

std::string public_key_base64(const DeviceSigningKey& key) {
  return base64_standard(as_text(key.public_key.data(), key.public_key.size()));
}

std::string sign_base64(const DeviceSigningKey& key, std::string_view message) {
  ensure_sodium();
  std::array<std::uint8_t, crypto_sign_BYTES> signature{};
  crypto_sign_detached(signature.data(), nullptr,
                       reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                       key.secret_key.data());
  return base64_standard(as_text(signature.data(), signature.size()));
}

std::string base64_standard(std::string_view bytes) {
  ensure_sodium();
  // The length includes a closing NUL, which the resize below drops: 32 bytes need a buffer of 45
  // and give 44 characters.
  std::string text(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  text.resize(std::strlen(text.c_str()));
  return text;
}

std::optional<std::string> decode_base64_standard(std::string_view text) {
  ensure_sodium();
  // Decoded bytes are fewer than their base64 characters, so a buffer as long as the text
  // suffices.
  std::string bytes(text.size(), '\0');
  std::size_t length = 0;
  const char* end = nullptr;
  // Given an end pointer, libsodium reports success even when it stops early, so the end must be
  // compared too: "AAAA\n" stops at the newline and is refused. Empty text decodes to empty bytes,
  // which leaves length checks to the caller.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(),
                        text.size(), nullptr, &length, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size()) {
    return std::nullopt;
  }
  bytes.resize(length);
  return bytes;
}

std::string lower_hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (const char byte : bytes) {
    // Where char is signed, 0xA7 would shift to a negative index; as unsigned it gives 10 and 7,
    // "a7".
    const auto value = static_cast<unsigned char>(byte);
    text.push_back(kDigits[value >> 4]);
    text.push_back(kDigits[value & 0x0F]);
  }
  return text;
}

std::string sha256_lower_hex(std::string_view bytes) {
  std::array<std::uint8_t, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                     bytes.size());
  return lower_hex(as_text(digest.data(), digest.size()));
}

}  // namespace qv::entitlement
