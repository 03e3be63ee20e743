// Standard base64 (RFC 4648 alphabet, "=" padding) for the binary parts of a snapshot. Writing
// always pads; reading is strict: canonical padding, zero leftover bits, no whitespace.
#pragma once

#include <string>
#include <string_view>

#include "support/result.h"

namespace qv::sync {

// Constant-time: for keys, nonces and sealed text.
std::string encode_base64(std::string_view bytes);
// The same text written into `out`, which holds (bytes.size() + 2) / 3 * 4 characters, by table
// look-ups: several times faster, for bulk bytes that are no key material (a database).
void encode_base64_bulk(std::string_view bytes, char* out);
// Fails with "invalid base64 text of N characters" for anything but canonical padded base64.
Result<std::string> decode_base64(std::string_view text);

// Decodes whole four-character groups without padding into `out` (3 bytes a group); false when
// any character is outside the alphabet, "=" included (what `out` then holds means nothing). For the bulk of a long text, whose last
// group goes through decode_base64's rules.
bool decode_unpadded_base64_groups(std::string_view groups, unsigned char* out);

// The lower-case hexadecimal SHA-256 of the bytes.
std::string sha256_hex(std::string_view bytes);

}  // namespace qv::sync
