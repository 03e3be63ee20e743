// Strict UTF-8 decoding: shortest forms only, no surrogates, nothing above U+10FFFF.
#pragma once

#include <cstddef>
#include <string_view>

namespace qv::support {

// The length of the well-formed sequence that starts at `at`, with its code point in
// `code_point`; 0 when the bytes there are malformed or cut short.
std::size_t decode_utf8_at(std::string_view text, std::size_t at, char32_t& code_point);

bool is_valid_utf8(std::string_view text);

}  // namespace qv::support
