#include "sync/base64.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "sync/sync_messages.h"

namespace qv::sync {

std::string encode_base64(std::string_view bytes) {
  const std::size_t capacity = sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  std::string text(capacity, '\0');
  sodium_bin2base64(text.data(), capacity, reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  text.resize(capacity - 1);  // the terminating NUL
  return text;
}

namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The two characters of every twelve bits, so that three bytes take two look-ups.
constexpr std::array<std::array<char, 2>, 4096> pair_table() {
  std::array<std::array<char, 2>, 4096> pairs{};
  for (std::size_t bits = 0; bits < pairs.size(); ++bits) {
    pairs[bits] = {kAlphabet[bits >> 6], kAlphabet[bits & 63]};
  }
  return pairs;
}

constexpr auto kPairs = pair_table();

}  // namespace

void encode_base64_bulk(std::string_view bytes, char* out) {
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t whole = bytes.size() / 3 * 3;
  for (std::size_t at = 0; at < whole; at += 3, out += 4) {
    const std::uint32_t group = (std::uint32_t{in[at]} << 16) |
                                (std::uint32_t{in[at + 1]} << 8) | std::uint32_t{in[at + 2]};
    std::copy_n(kPairs[group >> 12].data(), 2, out);
    std::copy_n(kPairs[group & 0xFFF].data(), 2, out + 2);
  }
  const std::size_t left = bytes.size() - whole;
  if (left == 0) return;
  const std::uint32_t group =
      (std::uint32_t{in[whole]} << 16) | (left == 2 ? std::uint32_t{in[whole + 1]} << 8 : 0);
  out[0] = kAlphabet[group >> 18];
  out[1] = kAlphabet[(group >> 12) & 63];
  out[2] = left == 2 ? kAlphabet[(group >> 6) & 63] : '=';
  out[3] = '=';
}

Result<std::string> decode_base64(std::string_view text) {
  std::string bytes(text.size() / 4 * 3 + 3, '\0');
  std::size_t length = 0;
  // No characters to ignore and no end pointer: the whole text must be one canonical encoding.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(),
                        text.size(), nullptr, &length, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0) {
    return failure(fill_message(kInvalidBase64, "length", std::to_string(text.size())));
  }
  bytes.resize(length);
  return bytes;
}

namespace {

// Every character's six bits already shifted to their place in its group's 24, one table for
// each of the four places. A character outside the alphabet sets bits above the 24 instead, so
// one test of all the groups ORed together finds it, and the loop has no branch.
constexpr std::uint32_t kNotInAlphabet = 0xFF000000;

constexpr std::array<std::array<std::uint32_t, 256>, 4> placed_values() {
  std::array<std::array<std::uint32_t, 256>, 4> tables{};
  for (auto& table : tables) table.fill(kNotInAlphabet);
  for (std::size_t place = 0; place < 4; ++place) {
    for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
      tables[place][static_cast<unsigned char>(kAlphabet[i])] =
          static_cast<std::uint32_t>(i) << (18 - 6 * place);
    }
  }
  return tables;
}

constexpr auto kPlacedValues = placed_values();

}  // namespace

// Table look-ups: the constant-time decoder guards key material and costs many times this on a
// database of tens of megabytes.
bool decode_unpadded_base64_groups(std::string_view groups, unsigned char* out) {
  const auto* in = reinterpret_cast<const unsigned char*>(groups.data());
  std::uint32_t seen = 0;
  for (std::size_t at = 0; at + 4 <= groups.size(); at += 4, out += 3) {
    const std::uint32_t bits = kPlacedValues[0][in[at]] | kPlacedValues[1][in[at + 1]] |
                               kPlacedValues[2][in[at + 2]] | kPlacedValues[3][in[at + 3]];
    seen |= bits;
    out[0] = static_cast<unsigned char>(bits >> 16);
    out[1] = static_cast<unsigned char>(bits >> 8);
    out[2] = static_cast<unsigned char>(bits);
  }
  return (seen & kNotInAlphabet) == 0;
}

std::string sha256_hex(std::string_view bytes) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  char hex[crypto_hash_sha256_BYTES * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
  return std::string(hex, crypto_hash_sha256_BYTES * 2);
}

}  // namespace qv::sync
