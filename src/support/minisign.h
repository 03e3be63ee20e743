// minisign signatures: reading public-key and signature files and checking a signature over a
// byte string with Ed25519 (libsodium). Both signature forms are accepted: "Ed" signs the data
// itself, "ED" signs its BLAKE2b-512 digest. The trusted comment's global signature is checked
// too, so a trusted comment cannot be swapped. Pure functions, safe on any thread.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "support/result.h"

namespace qv::minisign {

using KeyId = std::array<std::uint8_t, 8>;

struct PublicKey {
  KeyId key_id{};
  std::array<std::uint8_t, 32> key{};
};

enum class SignatureForm { ed25519, prehashed_ed25519 };

struct Signature {
  SignatureForm form = SignatureForm::prehashed_ed25519;
  KeyId key_id{};
  std::array<std::uint8_t, 64> signature{};
  std::string trusted_comment;
  std::array<std::uint8_t, 64> global_signature{};
};

// The text of a public-key file: an optional "untrusted comment:" line, then the key line.
Result<PublicKey> read_public_key(std::string_view file_text);

// The text of a signature file: untrusted comment, signature line, trusted comment, global
// signature line.
Result<Signature> read_signature(std::string_view file_text);

// Succeeds only when both the data signature and the trusted comment's signature hold under
// the key, and the signature names the key's id.
Status verify(std::string_view data, const Signature& signature, const PublicKey& key);

// The same check over a file's bytes. The digested form is read piece by piece; the legacy
// form, which signs the bytes themselves, reads the whole file.
Status verify_file(const std::filesystem::path& file, const Signature& signature,
                   const PublicKey& key);

// "0E439345D4D3283F": the key id as minisign prints it (a little-endian 64-bit number in hex).
std::string key_id_text(const KeyId& key_id);

}  // namespace qv::minisign
