// Standard base64 (RFC 4648 alphabet, "=" padding) for the binary parts of a snapshot. Writing
// always pads; reading is strict: canonical padding, zero leftover bits, no whitespace.
#pragma once

#include <string>
#include <string_view>

#include "support/result.h"

namespace qv::sync {

std::string encode_base64(std::string_view bytes);
// Fails with "invalid base64 text of N characters" for anything but canonical padded base64.
Result<std::string> decode_base64(std::string_view text);

// The lower-case hexadecimal SHA-256 of the bytes.
std::string sha256_hex(std::string_view bytes);

}  // namespace qv::sync
