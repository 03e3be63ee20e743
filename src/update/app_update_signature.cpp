/*
 * Decodes the public key and the signature from base64, parses each as a minisign file and checks
 * the package against them, stopping at the first step that fails.
 */
#include "update/app_update_signature.h"

#include <sodium.h>

#include <string>

#include "support/minisign.h"
#include "support/signature_messages.h"
#include "update/update_messages.h"

namespace qv::update {
namespace {

// The bytes of a base64 text; `invalid` is the failure when it is not base64.
Result<std::string> decode_base64(std::string_view text, std::string_view invalid) {
  std::string bytes(text.size(), '\0');
  std::size_t length = 0;
  // Base64 yields fewer bytes than it has characters ("TWFu" gives three), so the buffer is large
  // enough. Whitespace is skipped, and with no end pointer passed, trailing text that does not
  // decode is a failure.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(),
                        text.size(), " \t\r\n", &length, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0) {
    return failure(std::string(invalid));
  }
  bytes.resize(length);
  return bytes;
}

}  // namespace

Status verify_update_signature(const std::filesystem::path& package,
                               std::string_view signature_base64,
                               std::string_view public_key_base64) {
  // Runs before any other libsodium use; a repeated call returns 1, which is fine.
  if (sodium_init() < 0) return failure(std::string(kSodiumUnavailable));
  const std::string key_file = QV_TRY(decode_base64(public_key_base64, kPublicKeyNotBase64));
  const minisign::PublicKey key = QV_TRY(minisign::read_public_key(key_file));
  const std::string signature_file = QV_TRY(decode_base64(signature_base64, kSignatureNotBase64));
  const minisign::Signature signature = QV_TRY(minisign::read_signature(signature_file));
  return minisign::verify_file(package, signature, key);
}

}  // namespace qv::update
