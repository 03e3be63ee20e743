/*
 * Writes minisign key and signature files with libsodium. The constructor makes one key pair and
 * one random key id, and both file writers use them. Each encoded key or signature line holds a
 * two-letter algorithm tag, the key id and the raw bytes, in that order.
 */
#include "doubles/minisign_signer.h"

#include <sodium.h>

#include <cstdlib>
#include <vector>

namespace qv::test {

std::string base64(std::string_view bytes) {
  // The computed length includes a terminating zero, which the resize cuts off: 3 bytes need a
  // buffer of 5 and leave 4 characters.
  std::string text(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  text.resize(text.find('\0'));
  return text;
}

namespace {

// Passing the size keeps zero bytes, which keys and signatures may contain.
std::string as_text(const std::uint8_t* bytes, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(bytes), size);
}

}  // namespace

MinisignSigner::MinisignSigner() {
  // Must precede the other libsodium calls. It returns 1 when already initialised, so further
  // signers pass.
  if (sodium_init() < 0) std::abort();
  crypto_sign_keypair(public_key_.data(), secret_key_.data());
  randombytes_buf(key_id_.data(), key_id_.size());
}

std::string MinisignSigner::public_key_file() const {
  const std::string key_line = "Ed" + as_text(key_id_.data(), key_id_.size()) +
                               as_text(public_key_.data(), public_key_.size());
  return "untrusted comment: minisign public key " + minisign::key_id_text(key_id_) + "\n" +
         base64(key_line) + "\n";
}

std::string MinisignSigner::signature_file(std::string_view data, minisign::SignatureForm form,
                                           std::string_view trusted_comment) const {
  std::vector<unsigned char> message(data.begin(), data.end());
  std::string algorithm = "Ed";
  // The prehashed form signs a 64-byte BLAKE2b hash instead of the data, and its tag differs from
  // the other only in case.
  if (form == minisign::SignatureForm::prehashed_ed25519) {
    message.assign(crypto_generichash_BYTES_MAX, 0);
    crypto_generichash(message.data(), message.size(),
                       reinterpret_cast<const unsigned char*>(data.data()), data.size(), nullptr,
                       0);
    algorithm = "ED";
  }
  std::array<unsigned char, 64> signature{};
  crypto_sign_detached(signature.data(), nullptr, message.data(), message.size(),
                       secret_key_.data());

  // The second signature covers the first one's 64 raw bytes plus the trusted comment, 75 bytes
  // with the default "timestamp:0". The "trusted comment: " prefix is not signed.
  std::vector<unsigned char> global_message(signature.begin(), signature.end());
  global_message.insert(global_message.end(), trusted_comment.begin(), trusted_comment.end());
  std::array<unsigned char, 64> global{};
  crypto_sign_detached(global.data(), nullptr, global_message.data(), global_message.size(),
                       secret_key_.data());

  const std::string signature_line = algorithm + as_text(key_id_.data(), key_id_.size()) +
                                     as_text(signature.data(), signature.size());
  return "untrusted comment: signature from the test key\n" + base64(signature_line) + "\n" +
         "trusted comment: " + std::string(trusted_comment) + "\n" +
         base64(as_text(global.data(), global.size())) + "\n";
}

}  // namespace qv::test
