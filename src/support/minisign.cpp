/*
 * Reads minisign public keys and signature files and checks data against them. The two read
 * functions turn text into fixed-size fields and refuse a wrong length or algorithm. verify and
 * verify_file then share one path: check_key_id compares the key IDs, the data is hashed if the
 * signature's form asks for it, and check_signatures checks both signatures. check_key_id also
 * initialises libsodium, so it has to stay ahead of the hashing and verification. The first
 * failure ends the work and returns its own message.
 */
#include "support/minisign.h"

#include <fmt/format.h>
#include <sodium.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "support/signature_messages.h"
#include "support/text_lines.h"

namespace qv::minisign {
namespace {

using support::split_lines;

constexpr std::string_view kUntrustedPrefix = "untrusted comment:";
// The blank is part of the prefix, so it is left out of the stored comment and of the bytes the
// global signature is checked over.
constexpr std::string_view kTrustedPrefix = "trusted comment: ";
constexpr std::size_t kKeyLineBytes = 2 + 8 + 32;
constexpr std::size_t kSignatureLineBytes = 2 + 8 + 64;

// `not_base64` is the failure for a line that does not decode.
Result<std::vector<std::uint8_t>> decode_line(std::string_view line, std::string_view not_base64) {
  std::vector<std::uint8_t> bytes(line.size());
  std::size_t length = 0;
  // Base64 decodes to fewer bytes than it has characters, so a buffer of the line's length is
  // enough: 56 characters give the 42 bytes of a key line. Blanks and tabs are skipped; with no
  // end pointer passed, any other stray character makes the call fail.
  if (sodium_base642bin(bytes.data(), bytes.size(), line.data(), line.size(), " \t", &length,
                        nullptr, sodium_base64_VARIANT_ORIGINAL) != 0) {
    return failure(std::string(not_base64));
  }
  bytes.resize(length);
  return bytes;
}

Status ensure_sodium() {
  // sodium_init returns 1 when it has already run, so repeated calls are fine and only a negative
  // result is a failure.
  if (sodium_init() < 0) return failure(std::string(kSodiumUnavailable));
  return {};
}

}  // namespace

Result<PublicKey> read_public_key(std::string_view file_text) {
  std::string_view key_line;
  for (std::string_view line : split_lines(file_text)) {
    // The first line that is neither empty nor an untrusted comment is taken as the key, so a file
    // holding the bare key line works too.
    if (line.empty() || line.starts_with(kUntrustedPrefix)) continue;
    key_line = line;
    break;
  }
  if (key_line.empty()) return failure(std::string(kPublicKeyWithoutKeyLine));
  const std::vector<std::uint8_t> bytes = QV_TRY(decode_line(key_line, kPublicKeyNotBase64));
  // The length has to be settled before the fixed offsets 0, 2 and 10 are read below.
  if (bytes.size() != kKeyLineBytes) return failure(std::string(kPublicKeyWrongLength));
  if (bytes[0] != 'E' || bytes[1] != 'd') return failure(std::string(kPublicKeyNotEd25519));
  PublicKey key;
  std::memcpy(key.key_id.data(), bytes.data() + 2, key.key_id.size());
  std::memcpy(key.key.data(), bytes.data() + 10, key.key.size());
  return key;
}

Result<Signature> read_signature(std::string_view file_text) {
  const std::vector<std::string_view> lines = split_lines(file_text);
  if (lines.size() < 4 || !lines[0].starts_with(kUntrustedPrefix) ||
      !lines[2].starts_with(kTrustedPrefix)) {
    return failure(std::string(kSignatureFileMalformed));
  }
  const std::vector<std::uint8_t> signature_line =
      QV_TRY(decode_line(lines[1], kSignatureNotBase64));
  if (signature_line.size() != kSignatureLineBytes) {
    return failure(std::string(kSignatureWrongLength));
  }
  Signature signature;
  if (signature_line[0] == 'E' && signature_line[1] == 'd') {
    signature.form = SignatureForm::ed25519;
  } else if (signature_line[0] == 'E' && signature_line[1] == 'D') {
    signature.form = SignatureForm::prehashed_ed25519;
  } else {
    return failure(std::string(kSignatureAlgorithmUnsupported));
  }
  std::memcpy(signature.key_id.data(), signature_line.data() + 2, signature.key_id.size());
  std::memcpy(signature.signature.data(), signature_line.data() + 10, signature.signature.size());
  signature.trusted_comment = std::string(lines[2].substr(kTrustedPrefix.size()));

  const std::vector<std::uint8_t> global = QV_TRY(decode_line(lines[3], kGlobalSignatureNotBase64));
  if (global.size() != signature.global_signature.size()) {
    return failure(std::string(kGlobalSignatureWrongLength));
  }
  std::memcpy(signature.global_signature.data(), global.data(), global.size());
  return signature;
}

namespace {

Status check_key_id(const Signature& signature, const PublicKey& key) {
  QV_TRY_STATUS(ensure_sodium());
  if (signature.key_id != key.key_id) {
    // The temporary strings from key_id_text live until this full expression ends, so the views in
    // the list stay valid during the call.
    return failure(fill_message(
        kSignatureKeyMismatch,
        {{"signed_by", key_id_text(signature.key_id)}, {"trusted", key_id_text(key.key_id)}}));
  }
  return {};
}

// `message` is the data itself for the legacy form, its BLAKE2b-512 digest for the other.
Status check_signatures(const unsigned char* message, std::size_t size, const Signature& signature,
                        const PublicKey& key) {
  if (crypto_sign_verify_detached(signature.signature.data(), message, size, key.key.data()) != 0) {
    return failure(std::string(kSignatureMismatch));
  }
  // The global signature covers the first signature's bytes followed by the trusted comment, which
  // ties the comment to this one signature.
  std::vector<unsigned char> global_message(signature.signature.begin(), signature.signature.end());
  global_message.insert(global_message.end(), signature.trusted_comment.begin(),
                        signature.trusted_comment.end());
  if (crypto_sign_verify_detached(signature.global_signature.data(), global_message.data(),
                                  global_message.size(), key.key.data()) != 0) {
    return failure(std::string(kTrustedCommentMismatch));
  }
  return {};
}

using Digest = std::array<unsigned char, crypto_generichash_BYTES_MAX>;

Result<Digest> digest_of_file(std::ifstream& in, const std::filesystem::path& file) {
  crypto_generichash_state state;
  crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES_MAX);
  std::vector<char> piece(64 * 1024);
  while (in) {
    in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
    // The last read usually comes up short and sets the fail state, yet its bytes still count: 100
    // KiB arrives as 65536 and then 36864 bytes, and only then does the loop end. Hence gcount,
    // not the buffer size.
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(piece.data()),
                              static_cast<unsigned long long>(in.gcount()));
  }
  // Reaching the end also leaves the stream failed, so only bad() tells a read error apart.
  if (in.bad()) return failure("failed to read " + file.string());
  Digest digest{};
  crypto_generichash_final(&state, digest.data(), digest.size());
  return digest;
}

}  // namespace

Status verify(std::string_view data, const Signature& signature, const PublicKey& key) {
  QV_TRY_STATUS(check_key_id(signature, key));
  const auto* data_bytes = reinterpret_cast<const unsigned char*>(data.data());
  if (signature.form == SignatureForm::prehashed_ed25519) {
    Digest digest{};
    crypto_generichash(digest.data(), digest.size(), data_bytes, data.size(), nullptr, 0);
    return check_signatures(digest.data(), digest.size(), signature, key);
  }
  return check_signatures(data_bytes, data.size(), signature, key);
}

Status verify_file(const std::filesystem::path& file, const Signature& signature,
                   const PublicKey& key) {
  // Comparing the key IDs before opening the file reports a wrong key without reading any data.
  QV_TRY_STATUS(check_key_id(signature, key));
  std::ifstream in(file, std::ios::binary);
  if (!in) return failure("failed to open " + file.string());
  if (signature.form == SignatureForm::prehashed_ed25519) {
    const Digest digest = QV_TRY(digest_of_file(in, file));
    return check_signatures(digest.data(), digest.size(), signature, key);
  }
  // The legacy form signs the bytes themselves, and Ed25519 needs them all at once.
  const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return failure("failed to read " + file.string());
  return check_signatures(reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                          signature, key);
}

std::string key_id_text(const KeyId& key_id) {
  std::string text;
  // The ID is printed as a little-endian number, last byte first: an ID whose first byte is 0x0A
  // and last is 0x1F gives text that starts with 1F and ends with 0A.
  for (auto byte = key_id.rbegin(); byte != key_id.rend(); ++byte) {
    text += fmt::format("{:02X}", *byte);
  }
  return text;
}

}  // namespace qv::minisign
