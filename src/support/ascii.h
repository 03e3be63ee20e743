// ASCII character classes and case mapping, for protocol text (header names, digits of a
// placeholder) where Unicode rules would be wrong.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace qv {

constexpr bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// A C0 control character (NUL, CR, LF, tab, …) or DEL: none may stand in a header value or an
// id that becomes one, where it would end the header and start another.
constexpr bool holds_ascii_control(std::string_view text) {
  return std::ranges::any_of(text, [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  });
}

inline std::string ascii_lowercase(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

}  // namespace qv
