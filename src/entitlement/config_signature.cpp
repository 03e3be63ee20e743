/*
 * Turns a JSON payload into one fixed text and checks a detached Ed25519 signature over it. The
 * checks run in a set order: key present, signature present, key decoded and valid, signature
 * decoded, payload writable, then the verification itself. Each length test stands before the
 * libsodium call that reads those bytes, since that call takes a bare pointer and would read past
 * a shorter buffer.
 */
#include "entitlement/config_signature.h"

#include <sodium.h>

#include <cmath>

#include "entitlement/device_key.h"
#include "support/json_writer.h"
#include "support/unicode_trim.h"
#include "support/utf8.h"

#ifndef QV_CONFIG_PUBKEY
#define QV_CONFIG_PUBKEY ""
#endif

namespace qv::entitlement {
namespace {

// Walks the tree, member names included, and stops at the first value that fails. Null, booleans
// and integers fall through to true.
bool writable(const JsonValue& value) {
  if (value.is_string()) return support::is_valid_utf8(value.get_ref<const std::string&>());
  if (value.is_number_float()) return std::isfinite(value.get<double>());
  if (value.is_array()) {
    for (const JsonValue& element : value) {
      if (!writable(element)) return false;
    }
  }
  if (value.is_object()) {
    for (const auto& [name, member] : value.items()) {
      if (!support::is_valid_utf8(name) || !writable(member)) return false;
    }
  }
  return true;
}

// Keeps the view and not a copy, so the text passed in must outlive the verdict.
ConfigVerdict refused(std::string_view verdict) { return {false, verdict}; }

}  // namespace

Result<std::string> canonical_config_text(const JsonValue& payload) {
  if (!writable(payload)) return failure("the payload holds a value without a JSON text");
  return write_compact_json(payload);
}

ConfigVerdict verify_config_signature(const JsonValue& payload, std::string_view signature,
                                      std::string_view public_key_text) {
  const std::string_view key_text = support::trim_unicode_whitespace(public_key_text);
  // Tested before the signature, so an unsigned payload with no key configured reports the missing
  // key.
  if (key_text.empty()) return refused(kNoConfigKeyVerdict);
  if (signature.empty()) return refused(kUnsignedConfigVerdict);
  const auto key = decode_base64_standard(key_text);
  if (!key) return refused(kConfigKeyMalformedVerdict);
  if (key->size() != crypto_sign_PUBLICKEYBYTES) return refused(kConfigKeyLengthVerdict);
  if (sodium_init() < 0) return refused(kConfigKeyInvalidVerdict);
  const auto* key_bytes = reinterpret_cast<const unsigned char*>(key->data());
  // A valid point of the prime-order subgroup: small-order and non-canonical keys fail here.
  if (crypto_core_ed25519_is_valid_point(key_bytes) != 1) return refused(kConfigKeyInvalidVerdict);
  // The signature is not trimmed as the key is: a trailing newline makes it malformed.
  const auto signature_bytes = decode_base64_standard(signature);
  if (!signature_bytes) return refused(kSignatureMalformedVerdict);
  // A signature is 64 bytes, which is 88 base64 characters with padding.
  if (signature_bytes->size() != crypto_sign_BYTES) return refused(kSignatureLengthVerdict);
  const auto message = canonical_config_text(payload);
  if (!message) return refused(kConfigUncanonicalVerdict);
  // libsodium refuses an S at or above the group order and an R of small order, and compares
  // the recomputed R with the signature's bytes, so an R that is no curve point fails too.
  if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature_bytes->data()),
                                  reinterpret_cast<const unsigned char*>(message->data()),
                                  message->size(), key_bytes) != 0) {
    return refused(kSignatureMismatchVerdict);
  }
  return {true, kConfigVerifiedVerdict};
}

std::string_view built_in_config_public_key() { return QV_CONFIG_PUBKEY; }

}  // namespace qv::entitlement
