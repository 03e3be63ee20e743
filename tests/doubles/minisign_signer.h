// Test-only minisign signer: makes a fresh Ed25519 key pair and writes public-key and signature
// files in minisign's text format, so tests sign their own packages with keys of their own.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/minisign.h"

namespace qv::test {

class MinisignSigner {
 public:
  MinisignSigner();

  // "untrusted comment: …\n<key line>\n"
  std::string public_key_file() const;
  std::string signature_file(std::string_view data, minisign::SignatureForm form,
                             std::string_view trusted_comment = "timestamp:0") const;

 private:
  minisign::KeyId key_id_{};
  std::array<std::uint8_t, 32> public_key_{};
  std::array<std::uint8_t, 64> secret_key_{};
};

// Standard base64 of arbitrary bytes, as the update manifest and configuration carry them.
std::string base64(std::string_view bytes);

}  // namespace qv::test
